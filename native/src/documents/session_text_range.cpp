// UTF-16 offsets of the page into UTF-8 bytes, and a range replaced by them.
#include "documents/session_text_range.h"

#include <bit>
#include <cstring>

namespace nebri::documents {
namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// A lead byte of four gives a character of two UTF-16 units (a surrogate pair).
std::uint64_t units_of_lead(unsigned char byte) { return byte >= 0xF0 ? 2 : 1; }

}  // namespace

std::uint64_t utf16_length(std::string_view text) {
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  std::uint64_t units = 0;
  std::size_t at = 0;
  // Eight bytes at a time: every byte but a continuation (10xxxxxx) starts a
  // character of one unit, and a lead of four bytes (11110xxx) adds another.
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    if ((word & kHighs) == 0) {
      units += 8;
      continue;
    }
    std::uint64_t continuations = word & ~(word << 1) & kHighs;
    std::uint64_t four_byte_leads = word & (word << 1) & (word << 2) & (word << 3) & kHighs;
    units += 8 - std::popcount(continuations) + std::popcount(four_byte_leads);
  }
  for (unsigned char byte : text.substr(at)) {
    if (!is_continuation(byte)) units += units_of_lead(byte);
  }
  return units;
}

std::optional<std::size_t> utf8_offset_of(std::string_view text, std::uint64_t units, std::uint64_t total_units) {
  if (units > total_units) return std::nullopt;
  // Whole blocks are counted eight bytes at a time while they end before
  // the place; the last stretch goes character by character. A block's count
  // is that of the characters whose first byte lies in it, so a block may
  // end inside a character it counted: its last bytes are stepped over.
  constexpr std::size_t kBlock = 256;
  // Walked from the nearer end: an edit near the end of a long text costs
  // the bytes after it only.
  if (units <= total_units - units) {
    std::size_t at = 0;
    std::uint64_t counted = 0;
    while (at + kBlock <= text.size()) {
      std::uint64_t block = utf16_length(text.substr(at, kBlock));
      if (counted + block > units) break;
      counted += block;
      at += kBlock;
      while (at < text.size() && is_continuation(static_cast<unsigned char>(text[at]))) ++at;
    }
    while (counted < units && at < text.size()) {
      counted += units_of_lead(static_cast<unsigned char>(text[at]));
      ++at;
      while (at < text.size() && is_continuation(static_cast<unsigned char>(text[at]))) ++at;
    }
    if (counted != units) return std::nullopt;
    return at;
  }
  std::size_t at = text.size();
  std::uint64_t counted = 0;
  const std::uint64_t from_end = total_units - units;
  while (at >= kBlock) {
    std::uint64_t block = utf16_length(text.substr(at - kBlock, kBlock));
    if (counted + block > from_end) break;
    counted += block;
    // A block that starts inside a character leaves it to the next one: the
    // count so far starts at the next character's first byte.
    at -= kBlock;
    while (at < text.size() && is_continuation(static_cast<unsigned char>(text[at]))) ++at;
  }
  while (counted < from_end && at > 0) {
    --at;
    while (at > 0 && is_continuation(static_cast<unsigned char>(text[at]))) --at;
    counted += units_of_lead(static_cast<unsigned char>(text[at]));
  }
  if (counted != from_end) return std::nullopt;
  return at;
}

Result<ReplacedText> replace_text_range(std::string_view base, std::uint64_t base_units, const TextRange& range) {
  if (range.start > range.end || range.end > base_units) {
    return make_error("The range " + std::to_string(range.start) + "-" + std::to_string(range.end) +
                      " lies outside the text of " + std::to_string(base_units) + " units.");
  }
  auto start = utf8_offset_of(base, range.start, base_units);
  auto end = start ? utf8_offset_of(base, range.end, base_units) : std::nullopt;
  if (!start || !end) return make_error("The range " + std::to_string(range.start) + "-" +
                                        std::to_string(range.end) + " cuts a character in two.");
  ReplacedText replaced;
  replaced.text.reserve(base.size() - (*end - *start) + range.text.size());
  replaced.text.append(base.substr(0, *start));
  replaced.text.append(range.text);
  replaced.text.append(base.substr(*end));
  replaced.kept_head = *start;
  replaced.kept_tail = base.size() - *end;
  return replaced;
}

}  // namespace nebri::documents
