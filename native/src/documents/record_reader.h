// A record read by a table of its fields, in object or positional form.
#pragma once

#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "lib/json_kinds.h"
#include "lib/result.h"

namespace nebri::documents::record_reader {

template <class R>
struct Field {
  std::string_view key;
  Status (*read)(const json::Json& value, R& record);
  bool required = false;
};

// Converts a value and stores it in one member of the record.
template <class R, auto Member, auto Convert>
Status assign(const json::Json& value, R& record) {
  auto converted = Convert(value);
  if (!converted) return make_error(converted.error());
  record.*Member = std::move(converted).value();
  return ok_status();
}

template <class>
struct ResultValue;
template <class T>
struct ResultValue<Result<T>> {
  using type = T;
};

// Null gives no value; anything else must convert.
template <auto Convert>
auto optional_of(const json::Json& value)
    -> Result<std::optional<typename ResultValue<decltype(Convert(value))>::type>> {
  using T = typename ResultValue<decltype(Convert(value))>::type;
  if (value.is_null()) return std::optional<T>{};
  auto converted = Convert(value);
  if (!converted) return make_error(converted.error());
  return std::optional<T>(std::move(converted).value());
}

// Reads `value` as the record named `expected` ("struct FileFingerprint").
// A positional array must hold at least `positional_minimum` values.
template <class R, std::size_t N>
Result<R> read(const json::Json& value, const std::array<Field<R>, N>& fields,
               std::string_view expected, std::size_t positional_minimum = 0) {
  R record{};
  if (value.is_object()) {
    std::bitset<N> seen;
    std::unordered_set<std::string_view> keys;
    // Keys in document order, so the first bad value is the one reported.
    for (const auto& [key, element] : value.items()) {
      if (!keys.insert(key).second) return make_error("duplicate field `" + key + "`");
      for (std::size_t i = 0; i < N; ++i) {
        if (fields[i].key != key) continue;
        Status status = fields[i].read(element, record);
        if (!status) return make_error(status.error());
        seen.set(i);
        break;
      }
    }
    for (std::size_t i = 0; i < N; ++i) {
      if (fields[i].required && !seen.test(i)) {
        return make_error("missing field `" + std::string(fields[i].key) + "`");
      }
    }
    return record;
  }
  if (value.is_array()) {
    std::size_t count = value.size();
    for (std::size_t i = 0; i < count && i < N; ++i) {
      Status status = fields[i].read(value[i], record);
      if (!status) return make_error(status.error());
    }
    if (count < positional_minimum) {
      return make_error("invalid length " + std::to_string(count) + ", expected " +
                        std::string(expected) + " with " + std::to_string(N) + " elements");
    }
    if (count > N) {
      return make_error("invalid length " + std::to_string(count) +
                        ", expected fewer elements in array");
    }
    return record;
  }
  return make_error(json::invalid_type(value, expected));
}

// An array of records, each read by `read_element`.
template <class T, class Reader>
Result<std::vector<T>> read_list(const json::Json& value, Reader read_element) {
  if (!value.is_array()) return make_error(json::invalid_type(value, "a sequence"));
  std::vector<T> items;
  items.reserve(value.size());
  for (const auto& element : value) {
    auto item = read_element(element);
    if (!item) return make_error(item.error());
    items.push_back(std::move(item).value());
  }
  return items;
}

}  // namespace nebri::documents::record_reader
