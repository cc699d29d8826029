// The one reader of JSON text that comes from outside the program: page
// calls, events, hand-overs, command-line arguments and stored files.
//
// A key given twice in one object is kept as two entries of that object, in
// document order: a record reader refuses it, a free-form map of texts keeps
// the last value, and a skipped unknown value is never looked at. "-0" is
// kept as the float -0.0, so that an unsigned field refuses it. Nesting is
// limited, so that no later walk over the value can exhaust the stack.
#pragma once

#include <cstddef>
#include <string_view>

#include "lib/json_kinds.h"
#include "lib/json_strings.h"
#include "lib/result.h"

namespace nebri::json {

// Arrays and objects nested deeper than this are refused while parsing.
inline constexpr std::size_t kMaxJsonDepth = 512;

// Exactly one value with white space around it; the error names the fault.
Result<Json> parse_json(std::string_view text);
// The same for a text whose placed strings were decoded beforehand (see
// lift_strings): a file reader takes its long strings out of the text.
Result<Json> parse_json(std::string_view text, std::vector<PlacedString> placed);

}  // namespace nebri::json
