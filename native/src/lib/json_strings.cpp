/*
 * Separates the strings of a JSON text from its structure, so that the parser meets only empty
 * strings. lift_strings walks the text once; closing_quote finds where a string ends, and
 * StringDecoder checks and decodes what lies between. The decoder writes through an output type:
 * AppendedText fills a new string, while OverwrittenText reuses the raw bytes' own memory for
 * decode_string_in_place. Strings decoded beforehand are passed in as placed ones and take their
 * turn among the others. Order ties the results together: the nth pair of quotes in the skeleton
 * stands for the nth lifted string.
 */
#include "lib/json_strings.h"

#include <cstdint>
#include <cstring>

#include "lib/json_bytes.h"
#include "lib/utf8.h"

namespace nebri::json {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_plain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

// The index of the quotation mark that closes the string opening before
// `from`, or npos.
std::size_t closing_quote(std::string_view text, std::size_t from) {
  while (from < text.size()) {
    const void* found = std::memchr(text.data() + from, '"', text.size() - from);
    if (found == nullptr) return std::string_view::npos;
    std::size_t at = static_cast<const char*>(found) - text.data();
    // An odd run of backslashes escapes the quote, an even one is made of escaped backslashes: \"
    // goes on, \\" closes.
    std::size_t slashes = 0;
    while (at - slashes > from && text[at - slashes - 1] == '\\') ++slashes;
    // Backslashes before the string's start cannot reach it: `from` follows
    // the opening quote or an earlier unescaped position.
    if (slashes % 2 == 0) return at;
    // Moving past the escaped quote also bounds the next backslash count, so no backslash is
    // counted twice and long escaped texts stay linear.
    from = at + 1;
  }
  return std::string_view::npos;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decoded bytes appended to a string.
struct AppendedText {
  std::string& text;
  void append(const char* bytes, std::size_t count) { text.append(bytes, count); }
  void put(char c) { text += c; }
};

// Decoded bytes written over the raw bytes they come from: every escape is
// at least as long as what it stands for, so writing never passes reading.
struct OverwrittenText {
  char* start;
  char* end;
  void append(const char* bytes, std::size_t count) {
    // After the first shortened escape the source and target can overlap, which memcpy does not
    // allow. Until then both are the same address and nothing has to move.
    if (bytes != end) std::memmove(end, bytes, count);
    end += count;
  }
  void put(char c) { *end++ = c; }
};

template <class Out>
void append_utf8(Out& out, std::uint32_t code) {
  // U+00E9 takes the second branch: 0xC0 | 3 and 0x80 | 0x29 give the bytes C3 A9. Surrogates do
  // not arrive here, because escape() joins or refuses them.
  if (code < 0x80) {
    out.put(static_cast<char>(code));
  } else if (code < 0x800) {
    out.put(static_cast<char>(0xC0 | (code >> 6)));
    out.put(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.put(static_cast<char>(0xE0 | (code >> 12)));
    out.put(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.put(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.put(static_cast<char>(0xF0 | (code >> 18)));
    out.put(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.put(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.put(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// `offset`: where `text` starts in the whole JSON text, for the error's byte.
template <class Out>
class StringDecoder {
 public:
  StringDecoder(std::string_view text, std::size_t begin, std::size_t end, std::size_t offset = 0)
      : text_(text), at_(begin), end_(end), offset_(offset) {}

  // Decodes into `out`; `error` is set on failure.
  void decode(Out& out, std::string& error) {
    // Each round copies a plain run, possibly empty, and then handles the one item that stopped
    // it.
    while (at_ < end_) {
      std::size_t run = plain_run();
      out.append(text_.data() + at_, run - at_);
      at_ = run;
      if (at_ == end_) break;
      // Without the unsigned cast, a byte such as 0xC3 would be negative where char is signed and
      // be taken for a control character.
      auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '\\') {
        if (!escape(out)) return fail(error, "invalid escape sequence");
      } else if (c < 0x20) {
        return fail(error, "control character must be escaped");
      } else {
        // The view is cut at end_, so a truncated sequence cannot borrow bytes from beyond the
        // string.
        std::size_t length = utf8_sequence_length(text_.substr(at_, end_ - at_));
        if (length == 0) return fail(error, "ill-formed UTF-8 byte");
        out.append(text_.data() + at_, length);
        at_ += length;
      }
    }
  }

 private:
  std::size_t plain_run() const {
    std::size_t i = at_;
    // Eight bytes are tested at a time; the byte loop then finds the exact stop or finishes a tail
    // of under eight. has_special_byte must report whatever is_plain refuses, or an escape would
    // be copied undecoded. The memcpy allows an unaligned address.
    while (i + 8 <= end_) {
      std::uint64_t word;
      std::memcpy(&word, text_.data() + i, 8);
      if (has_special_byte(word)) break;
      i += 8;
    }
    while (i < end_ && is_plain(static_cast<unsigned char>(text_[i]))) ++i;
    return i;
  }

  // Moves at_ only when all four digits are good: "0041" gives 0x41 and advances by 4.
  bool hex4(std::uint32_t& code) {
    if (end_ - at_ < 4) return false;
    code = 0;
    for (int i = 0; i < 4; ++i) {
      int digit = hex_value(text_[at_ + i]);
      if (digit < 0) return false;
      code = code * 16 + static_cast<std::uint32_t>(digit);
    }
    at_ += 4;
    return true;
  }

  bool escape(Out& out) {
    if (end_ - at_ < 2) return false;
    char kind = text_[at_ + 1];
    at_ += 2;
    switch (kind) {
      case '"': out.put('"'); return true;
      case '\\': out.put('\\'); return true;
      case '/': out.put('/'); return true;
      case 'b': out.put('\b'); return true;
      case 'f': out.put('\f'); return true;
      case 'n': out.put('\n'); return true;
      case 'r': out.put('\r'); return true;
      case 't': out.put('\t'); return true;
      case 'u': break;
      default: return false;
    }
    std::uint32_t code = 0;
    if (!hex4(code)) return false;
    // A low surrogate is valid only after a high one, where the next branch consumes it.
    if (code >= 0xDC00 && code <= 0xDFFF) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      std::uint32_t low = 0;
      if (end_ - at_ < 2 || text_[at_] != '\\' || text_[at_ + 1] != 'u') return false;
      at_ += 2;
      if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    append_utf8(out, code);
    return true;
  }

  // at_ counts from zero and the message from one: with offset 100 and at_ 4 it says byte 105.
  // After a bad escape, at_ is where reading stopped, which may be past the backslash.
  void fail(std::string& error, const char* what) const {
    error = "[json.exception.parse_error.101] parse error at byte " + std::to_string(offset_ + at_ + 1) +
            ": syntax error while parsing value - invalid string: " + what;
  }

  std::string_view text_;
  std::size_t at_;
  std::size_t end_;
  std::size_t offset_;
};

}  // namespace

// For {"a":  "b"} the skeleton is {"": ""} and the strings are a and b. `placed` must be in
// ascending order of position, as only its next entry is compared; one that never matches holds
// back those after it and ends in the error below.
Result<LiftedStrings> lift_strings(std::string_view text, std::vector<PlacedString> placed) {
  LiftedStrings lifted;
  std::size_t next_placed = 0;
  std::size_t copied = 0;  // start of the bytes not yet in the skeleton
  std::size_t at = 0;
  while (at < text.size()) {
    char c = text[at];
    if (is_blank(c)) {
      std::size_t run = at + 1;
      while (run < text.size() && is_blank(text[run])) ++run;
      lifted.skeleton.append(text.data() + copied, at - copied);
      // One space has to remain, or "1 2" would become the valid number 12.
      lifted.skeleton += ' ';
      at = copied = run;
    } else if (c == '"' && next_placed < placed.size() && placed[next_placed].at == at) {
      lifted.strings.push_back(std::move(placed[next_placed++].text));
      // A placed string stands in the text as an empty pair of quotes, so both are copied and
      // stepped over.
      lifted.skeleton.append(text.data() + copied, at + 2 - copied);
      at = copied = at + 2;
    } else if (c == '"') {
      std::size_t close = closing_quote(text, at + 1);
      if (close == std::string_view::npos) {
        return make_error("[json.exception.parse_error.101] parse error at byte " + std::to_string(at + 1) +
                          ": syntax error while parsing value - invalid string: missing closing quote");
      }
      std::string error;
      std::string decoded;
      // Decoding only ever shortens: the raw length is room enough.
      decoded.reserve(close - at - 1);
      AppendedText out{decoded};
      StringDecoder<AppendedText>(text, at + 1, close).decode(out, error);
      if (!error.empty()) return make_error(error);
      lifted.strings.push_back(std::move(decoded));
      lifted.skeleton.append(text.data() + copied, at - copied);
      lifted.skeleton += "\"\"";
      at = copied = close + 1;
    } else {
      // Other bytes are not judged here: they reach the skeleton unchanged, and the parser accepts
      // or refuses them.
      ++at;
    }
  }
  lifted.skeleton.append(text.data() + copied, text.size() - copied);
  // A placed string whose place was not a string's start: the caller's
  // offsets do not describe this text.
  if (next_placed != placed.size()) return make_error("invalid JSON: a string is out of place");
  return lifted;
}

// `raw` holds the bytes between the quotes. On failure it may be partly overwritten, so its
// content is no longer usable.
Status decode_string_in_place(std::string& raw, std::size_t offset) {
  std::string error;
  OverwrittenText out{raw.data(), raw.data()};
  StringDecoder<OverwrittenText>(raw, 0, raw.size(), offset).decode(out, error);
  if (!error.empty()) return make_error(error);
  // The four raw bytes a\nb shrink to three. Shrinking keeps the same block, so a long text needs
  // no second one.
  raw.resize(static_cast<std::size_t>(out.end - out.start));
  return ok_status();
}

}  // namespace nebri::json
