// Strict parsing of JSON file text: exactly one value in UTF-8, white space
// around it, no byte-order mark, no comments; the rules of json::parse_json.
#pragma once

#include <string_view>

#include "lib/json_kinds.h"
#include "lib/json_strings.h"
#include "lib/result.h"

namespace nebri {

Result<json::Json> parse_json_text(std::string_view text);
// The same for a text whose placed strings were decoded beforehand.
Result<json::Json> parse_json_text(std::string_view text, std::vector<json::PlacedString> placed);

}  // namespace nebri
