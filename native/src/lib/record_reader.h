// Reading a record by walking its field table (RecordFields), in object or
// positional form. A missing key takes its empty value unless its field is
// required, unknown keys are skipped, a value of the wrong JSON kind is an
// error, and any error fails the whole value; the error texts are the bare
// reasons the command registry reports ("invalid type: null, expected a
// string").
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "lib/json_kinds.h"
#include "lib/record_fields.h"
#include "lib/result.h"

namespace nebri::records {

// `Take`: the value is the reader's to consume, and its texts are moved into
// the record instead of copied (a stored text may be 100 MB).
template <bool Take>
using JsonRef = std::conditional_t<Take, json::Json&, const json::Json&>;

template <class R, bool Take = false>
Result<R> read_record(JsonRef<Take> value);

template <class T>
Status store(Result<T> converted, T& out) {
  if (!converted) return make_error(converted.error());
  out = std::move(converted).value();
  return ok_status();
}

// Reads one value of a field's kind into `out`: null gives an optional no
// value, a list must be an array, a record reads by its own table.
template <class T, bool Take = false>
Status read_value(JsonRef<Take> value, T& out) {
  if constexpr (IsOptional<T>::value) {
    if (value.is_null()) {
      out.reset();
      return ok_status();
    }
    typename T::value_type inner{};
    Status status = read_value<typename T::value_type, Take>(value, inner);
    if (status) out = std::move(inner);
    return status;
  } else if constexpr (IsList<T>::value) {
    if (!value.is_array()) return make_error(json::invalid_type(value, "a sequence"));
    out.clear();
    out.reserve(value.size());
    for (auto& element : value) {
      typename T::value_type item{};
      Status status = read_value<typename T::value_type, Take>(element, item);
      if (!status) return status;
      out.push_back(std::move(item));
    }
    return ok_status();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if constexpr (Take) {
      if (!value.is_string()) return make_error(json::invalid_type(value, "a string"));
      out = std::move(value.template get_ref<std::string&>());
      return ok_status();
    } else {
      return store(json::as_string(value), out);
    }
  } else if constexpr (std::is_same_v<T, bool>) {
    return store(json::as_bool(value), out);
  } else if constexpr (std::is_same_v<T, double>) {
    return store(json::as_f64(value), out);
  } else if constexpr (std::is_same_v<T, std::uint64_t>) {
    return store(json::as_u64(value), out);
  } else if constexpr (std::is_same_v<T, std::uint32_t>) {
    return store(json::as_u32(value), out);
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return store(json::as_i32(value), out);
  } else if constexpr (std::is_same_v<T, std::map<std::string, std::string>>) {
    return store(json::as_string_map(value), out);
  } else {
    return store(read_record<T, Take>(value), out);
  }
}

// Reads `value` into the field at `index` of the table.
template <class R, bool Take>
Status read_field_at(std::size_t index, JsonRef<Take> value, R& record) {
  Status status = ok_status();
  std::size_t i = 0;
  std::apply(
      [&](const auto&... fields) {
        ((i++ == index ? (void)(status = read_value<std::remove_cvref_t<decltype(record.*(fields.member))>, Take>(
                                    value, record.*(fields.member)))
                       : (void)0),
         ...);
      },
      RecordFields<R>::fields);
  return status;
}

template <class R>
constexpr auto field_keys() {
  return std::apply([](const auto&... fields) { return std::array<std::string_view, sizeof...(fields)>{fields.key...}; },
                    RecordFields<R>::fields);
}

template <class R>
constexpr auto field_required() {
  return std::apply([](const auto&... fields) { return std::array<bool, sizeof...(fields)>{fields.required...}; },
                    RecordFields<R>::fields);
}

// A missing key takes its empty value unless its field is required; unknown
// keys are skipped; a positional array must hold at least
// `positional_minimum` values and at most one per field.
template <class R, bool Take>
Result<R> read_record(JsonRef<Take> value) {
  static constexpr auto keys = field_keys<R>();
  static constexpr auto required = field_required<R>();
  constexpr std::size_t N = keys.size();
  const std::string_view expected = RecordFields<R>::name;
  R record{};
  if (value.is_object()) {
    std::bitset<N> seen;
    std::unordered_set<std::string_view> found;
    // Keys in document order, so the first bad value is the one reported.
    for (auto& [key, element] : value.items()) {
      if (!found.insert(key).second) return make_error("duplicate field `" + key + "`");
      for (std::size_t i = 0; i < N; ++i) {
        if (keys[i] != key) continue;
        Status status = read_field_at<R, Take>(i, element, record);
        if (!status) return make_error(status.error());
        seen.set(i);
        break;
      }
    }
    for (std::size_t i = 0; i < N; ++i) {
      if (required[i] && !seen.test(i)) return make_error("missing field `" + std::string(keys[i]) + "`");
    }
    return record;
  }
  if (value.is_array()) {
    std::size_t count = value.size();
    for (std::size_t i = 0; i < count && i < N; ++i) {
      Status status = read_field_at<R, Take>(i, value[i], record);
      if (!status) return make_error(status.error());
    }
    if (count < positional_minimum<R>()) {
      return make_error("invalid length " + std::to_string(count) + ", expected " + std::string(expected) +
                        " with " + std::to_string(N) + " elements");
    }
    if (count > N) {
      return make_error("invalid length " + std::to_string(count) + ", expected fewer elements in array");
    }
    return record;
  }
  return make_error(json::invalid_type(value, expected));
}

// The record read from a value that is not needed afterwards: its texts are
// moved out of it, and what is left of it is unspecified.
template <class R>
Result<R> take_record(json::Json&& value) {
  return read_record<R, true>(value);
}

}  // namespace nebri::records
