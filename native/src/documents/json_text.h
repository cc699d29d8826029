// Strict parsing of JSON file text: exactly one value in UTF-8, white space
// around it, no byte-order mark, no comments.
//
// A key given twice in one object is kept as two entries of that object, in
// document order: a record reader refuses it, a free-form map of texts keeps
// the last value, and a skipped unknown value is never looked at.
#pragma once

#include <string_view>

#include "lib/json_kinds.h"
#include "lib/result.h"

namespace nebri::documents {

Result<json::Json> parse_json_text(std::string_view text);

}  // namespace nebri::documents
