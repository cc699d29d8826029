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

// Fails on a string that is not well-formed JSON (an unescaped control
// character, a bad escape, a lone surrogate, ill-formed UTF-8, no closing
// quote); everything outside strings is left for the parser to judge.
Result<LiftedStrings> lift_strings(std::string_view text);

}  // namespace nebri::json
