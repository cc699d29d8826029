// Compact JSON output by the writing rules of every record: no white space,
// only the quotation mark, the backslash and U+0000 to U+001F escaped, the
// shortest round-trip form for doubles with "0.0" for zero.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nebri::json_out {

void append_string(std::string& out, std::string_view text);
// The same for a text known to be valid UTF-8 (it is not checked again).
void append_valid_string(std::string& out, std::string_view text);
// The length of the escaped form of valid UTF-8 text, quotes included.
std::size_t escaped_string_length(std::string_view text);
// The inside of a JSON string, without its quotes, for bytes already known to
// be valid UTF-8 or a piece of such text cut anywhere (escaping goes byte by
// byte, so the pieces' escapes joined are the whole text's).
void append_string_contents(std::string& out, std::string_view valid_utf8);
void append_double(std::string& out, double value);
inline void append_bool(std::string& out, bool value) { out += value ? "true" : "false"; }
inline void append_unsigned(std::string& out, std::uint64_t value) { out += std::to_string(value); }
inline void append_signed(std::string& out, std::int64_t value) { out += std::to_string(value); }

// Writes one object's keys in the order they are added.
class ObjectWriter {
 public:
  explicit ObjectWriter(std::string& out) : out_(out) { out_ += '{'; }
  ~ObjectWriter() { out_ += '}'; }
  ObjectWriter(const ObjectWriter&) = delete;
  ObjectWriter& operator=(const ObjectWriter&) = delete;

  // Starts a key; the caller appends its value next.
  std::string& key(std::string_view name) {
    if (!first_) out_ += ',';
    first_ = false;
    append_string(out_, name);
    out_ += ':';
    return out_;
  }

 private:
  std::string& out_;
  bool first_ = true;
};

// Appends `value` or null through `append(out, value)`.
template <class T, class Append>
void append_optional(std::string& out, const std::optional<T>& value, Append append) {
  if (value) {
    append(out, *value);
  } else {
    out += "null";
  }
}

template <class T, class Append>
void append_list(std::string& out, const std::vector<T>& items, Append append) {
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    append(out, items[i]);
  }
  out += ']';
}

}  // namespace nebri::json_out
