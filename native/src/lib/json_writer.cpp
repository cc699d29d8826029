#include "lib/json_writer.h"

#include <cmath>

#include "lib/json_bytes.h"
#include "lib/json_kinds.h"
#include "lib/utf8.h"

namespace nebri::json_out {
namespace {

const char* short_escape(unsigned char c) {
  switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: return nullptr;
  }
}

void append_escaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t run = 0;  // start of the pending run of bytes copied as they are
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Eight bytes at a time while none needs escaping: texts are mostly plain.
    i = json::skip_unescaped_words(text, i);
    if (i == text.size()) break;
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.substr(run, i - run));
    run = i + 1;
    if (const char* escape = short_escape(c)) {
      out += escape;
    } else {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0x0f];
    }
  }
  out.append(text.substr(run));
}

}  // namespace

void append_string_contents(std::string& out, std::string_view valid_utf8) { append_escaped(out, valid_utf8); }

void append_string(std::string& out, std::string_view text) {
  out += '"';
  // Every text arrives as parsed JSON and so is valid; a stray invalid byte
  // from elsewhere must not make the whole file unreadable.
  if (is_valid_utf8(text)) {
    append_escaped(out, text);
  } else {
    append_escaped(out, replace_invalid_utf8(text));
  }
  out += '"';
}

void append_valid_string(std::string& out, std::string_view text) {
  out += '"';
  append_escaped(out, text);
  out += '"';
}

std::size_t escaped_string_length(std::string_view text) {
  std::size_t length = text.size() + 2;
  for (std::size_t i = 0; i < text.size(); ++i) {
    i = json::skip_unescaped_words(text, i);
    if (i == text.size()) break;
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20) {
      length += short_escape(c) ? 1 : 5;
    } else if (c == '"' || c == '\\') {
      length += 1;
    }
  }
  return length;
}

void append_double(std::string& out, double value) {
  // Values arrive as JSON numbers and are finite; should one not be, 0.0
  // keeps the file readable where null would fail the whole record.
  out += std::isfinite(value) ? json::float_text(value) : "0.0";
}

}  // namespace nebri::json_out
