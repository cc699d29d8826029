// How a record lists its fields: one table per record, in stored key order,
// that the reader (record_reader.h) and a subsystem's writers walk.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace nebri::records {

template <class R, class T>
struct RecordField {
  using Record = R;
  using Value = T;
  std::string_view key;
  T R::*member;
  // A missing key fails the read instead of leaving the empty value.
  bool required = false;
};

template <class R, class T>
constexpr RecordField<R, T> field(std::string_view key, T R::*member) {
  return {key, member, false};
}

template <class R, class T>
constexpr RecordField<R, T> required_field(std::string_view key, T R::*member) {
  return {key, member, true};
}

// Copies each field that `from_fields` lists of `from` into the field at the
// same place of `to_fields` in `to`: for two records that share a run of
// fields, both listed by one table.
template <class From, class To, class... FromFields, class... ToFields>
void copy_fields(const std::tuple<FromFields...>& from_fields, const From& from,
                 const std::tuple<ToFields...>& to_fields, To& to) {
  static_assert(sizeof...(FromFields) == sizeof...(ToFields));
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((to.*(std::get<I>(to_fields).member) = from.*(std::get<I>(from_fields).member)), ...);
  }(std::index_sequence_for<FromFields...>{});
}

// The two kinds of field that wrap another: a value that may be absent
// (null) and a list (an array).
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {};

// Specialised beside each record with:
//   name: the record as type errors name it ("struct FileFingerprint");
//   positional_minimum (when not 0): the fewest values of the positional
//     array form;
//   fields: a tuple of RecordField, in stored key order.
template <class R>
struct RecordFields;

template <class R>
constexpr std::size_t positional_minimum() {
  if constexpr (requires { RecordFields<R>::positional_minimum; }) {
    return RecordFields<R>::positional_minimum;
  } else {
    return 0;
  }
}

}  // namespace nebri::records
