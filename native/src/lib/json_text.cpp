#include "lib/json_text.h"

#include "lib/json_parse.h"

namespace nebri {

Result<json::Json> parse_json_text(std::string_view text) { return parse_json_text(text, {}); }

Result<json::Json> parse_json_text(std::string_view text, std::vector<json::PlacedString> placed) {
  // The parser would skip a byte-order mark; a file must not start with one.
  if (text.substr(0, 3) == "\xef\xbb\xbf") return make_error("byte-order mark before the value");
  return json::parse_json(text, std::move(placed));
}

}  // namespace nebri
