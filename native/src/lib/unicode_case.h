// Full Unicode lower-casing, the same on every machine whatever the locale.
#pragma once

#include <string>
#include <string_view>

namespace nebri {

// The text lower-cased by the full Unicode rules of the root locale (so "İ"
// becomes "i" plus a combining dot above, never a bare "i"). Invalid UTF-8
// in the input comes out as U+FFFD.
std::string lower_case_full(std::string_view utf8);

}  // namespace nebri
