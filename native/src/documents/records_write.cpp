// Writers of the records, each walking its record's field table: compact
// JSON text, and JSON values for replies.
#include <type_traits>
#include <utility>

#include "lib/json_writer.h"
#include "documents/records.h"

namespace nebri::documents {
namespace {

using records::IsList;
using records::IsOptional;
using records::RecordFields;

// append_record and append_value call each other. Without this declaration append_record could not
// find append_value for types such as std::string, whose own namespace does not lead here.
template <class T>
void append_value(std::string& out, const T& value);

template <class R>
void append_record(std::string& out, const R& record) {
  json_out::ObjectWriter object(out);
  // The comma fold runs left to right, which is what puts the keys in table order. A fingerprint
  // with length 5 and no modification time becomes {"length":5,"modifiedMs":null}.
  std::apply([&](const auto&... fields) { (append_value(object.key(fields.key), record.*(fields.member)), ...); },
             RecordFields<R>::fields);
}

template <class T>
void append_value(std::string& out, const T& value) {
  // The order of the tests matters: bool also counts as unsigned and double as signed for the type
  // traits, so both must be caught before the integer branches. What matches no test is taken as a
  // record and needs a field table.
  if constexpr (IsOptional<T>::value) {
    json_out::append_optional(out, value, append_value<typename T::value_type>);
  } else if constexpr (IsList<T>::value) {
    json_out::append_list(out, value, append_value<typename T::value_type>);
  } else if constexpr (std::is_same_v<T, std::string>) {
    json_out::append_string(out, value);
  } else if constexpr (std::is_same_v<T, bool>) {
    json_out::append_bool(out, value);
  } else if constexpr (std::is_same_v<T, double>) {
    json_out::append_double(out, value);
  } else if constexpr (std::is_unsigned_v<T>) {
    json_out::append_unsigned(out, value);
  } else if constexpr (std::is_signed_v<T>) {
    json_out::append_signed(out, value);
  } else {
    append_record(out, value);
  }
}

// Containers are sized before they are filled: an object's entries keep a
// const key, so a growing object copies its values, texts and all.
template <class T>
json::Json value_of(T&& value) {
  using V = std::remove_cvref_t<T>;
  if constexpr (IsOptional<V>::value) {
    // An absent value becomes an explicit null, so the key still appears in the reply. Forwarding
    // the optional before dereferencing it lets an rvalue's content be moved out.
    return value ? value_of(*std::forward<T>(value)) : json::Json(nullptr);
  } else if constexpr (IsList<V>::value) {
    json::Json items = json::Json::array();
    auto& elements = items.get_ref<json::Json::array_t&>();
    elements.reserve(value.size());
    for (auto& item : value) {
      // `item` is an lvalue whichever way the list came in, so the list's own value category
      // decides: elements are moved only out of a list that was passed as an rvalue.
      if constexpr (std::is_lvalue_reference_v<T>) {
        elements.push_back(value_of(item));
      } else {
        elements.push_back(value_of(std::move(item)));
      }
    }
    return items;
  } else if constexpr (std::is_same_v<V, std::string> || std::is_arithmetic_v<V>) {
    // Parentheses, not braces: a braced value could be taken as an initializer list and end up
    // wrapped in an array.
    return json::Json(std::forward<T>(value));
  } else {
    json::Json object = json::Json::object();
    auto& entries = static_cast<json::Json::object_t::Container&>(object.get_ref<json::Json::object_t&>());
    // `value` is forwarded once per field below, but each use selects a different member, so no
    // field is read after being moved from.
    entries.reserve(std::tuple_size_v<decltype(RecordFields<V>::fields)>);
    // The keys of a field table are distinct: no search for an equal one.
    std::apply(
        [&](const auto&... fields) {
          (entries.emplace_back(fields.key, value_of(std::forward<T>(value).*(fields.member))), ...);
        },
        RecordFields<V>::fields);
    return object;
  }
}

template <class Record>
std::string text_of(const Record& record) {
  std::string out;
  append_record(out, record);
  return out;
}

}  // namespace

std::string to_json_text(const FileFingerprint& record) { return text_of(record); }
std::string to_json_text(const SavedTabState& record) { return text_of(record); }
std::string to_json_text(const SavedTabMetadata& record) { return text_of(record); }
std::string to_json_text(const SavedTabContent& record) { return text_of(record); }
std::string to_json_text(const SavedSessionManifest& record) { return text_of(record); }
std::string to_json_text(const SavedAppState& record) { return text_of(record); }

json::Json to_json(const FileFingerprint& record) { return value_of(record); }
json::Json to_json(const SavedTabState& record) { return value_of(record); }
json::Json to_json(const SavedAppState& record) { return value_of(record); }
json::Json to_json(SavedAppState&& record) { return value_of(std::move(record)); }

}  // namespace nebri::documents
