// The fuzzy match of a name against the folder search's needle.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nebri::explorer {

// The needle of a query: white space trimmed, then every remaining
// White_Space character removed (" m r " gives "mr").
std::string search_needle(std::string_view query);

// The score of a name whose characters hold every needle character in
// order, or none. Both texts are already fully lower-cased. Each needle
// character earns 40 at the name's start, 32 after a separator (space - . /
// \ _) and 10 elsewhere; from the second on, 18 when it follows the previous
// match directly, else minus the gap in bytes (at most 12). Half the name's
// length in characters (at most 40) is subtracted at the end, so the score
// can be negative.
std::optional<std::int64_t> fuzzy_score(std::string_view lower_name, std::string_view lower_needle);

}  // namespace nebri::explorer
