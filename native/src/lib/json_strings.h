// The bulk half of the JSON reader: every string of a JSON text decoded in
// one pass over its bytes, and the text left with an empty string in each
// string's place and one blank for each run of white space. The structure
// is then parsed from that small skeleton, so a text of many megabytes
// costs one pass here instead of a parser step per character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/result.h"

namespace nebri::json {

struct LiftedStrings {
  std::string skeleton;
  // Every string and key of the text, decoded, in document order.
  std::vector<std::string> strings;
};

// A string decoded beforehand, which the text holds as `""` at `at` (the
// offset of its opening quote there).
struct PlacedString {
  std::size_t at = 0;
  std::string text;
};

// Fails on a string that is not well-formed JSON (an unescaped control
// character, a bad escape, a lone surrogate, ill-formed UTF-8, no closing
// quote); everything outside strings is left for the parser to judge. The
// placed strings, in text order, stand for the empty strings at their places.
Result<LiftedStrings> lift_strings(std::string_view text, std::vector<PlacedString> placed = {});

// Decodes the raw bytes between a string's quotes over themselves, with the
// same rules and errors as lift_strings; `offset` is where the bytes start in
// the whole text, for the error's byte number.
Status decode_string_in_place(std::string& raw, std::size_t offset);

}  // namespace nebri::json
