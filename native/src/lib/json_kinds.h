// Typed reading of JSON values with the error texts that commands and
// records report ("invalid type: integer `5`, expected a string").
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.h"

namespace nebri::json {

// Objects keep their keys in insertion order, so records serialise with
// their keys in declared order.
using Json = nlohmann::ordered_json;

// How a found value is named in a type error: "null", "boolean `true`",
// "integer `5`", "floating point `1.5`", "string \"x\"", "sequence", "map".
std::string describe_found(const Json& value);

// "invalid type: {found}, expected {expected}"
std::string invalid_type(const Json& found, std::string_view expected);

// "invalid value: integer `{n}`, expected {expected}"
std::string invalid_integer_value(const Json& found, std::string_view expected);

// Shortest round-trip decimal text of a double, always with a decimal point
// ("0.0", "1.5", "100000000000000000000.0").
std::string float_text(double value);

Result<std::string> as_string(const Json& value);
Result<bool> as_bool(const Json& value);
Result<std::uint32_t> as_u32(const Json& value);
Result<std::int32_t> as_i32(const Json& value);
Result<std::uint64_t> as_u64(const Json& value);
Result<std::int64_t> as_i64(const Json& value);
Result<double> as_f64(const Json& value);
Result<std::vector<std::string>> as_string_list(const Json& value);

// Each element of an array, read by `read`; the first bad element's error.
template <class T, class Reader>
Result<std::vector<T>> as_list(const Json& value, Reader read) {
  if (!value.is_array()) return make_error(invalid_type(value, "a sequence"));
  std::vector<T> items;
  items.reserve(value.size());
  for (const auto& element : value) {
    auto item = read(element);
    if (!item) return make_error(item.error());
    items.push_back(std::move(item).value());
  }
  return items;
}

Result<std::map<std::string, std::string>> as_string_map(const Json& value);

// Serialises compactly, with invalid UTF-8 in strings replaced by U+FFFD,
// never throwing.
std::string dump_compact(const Json& value);

}  // namespace nebri::json
