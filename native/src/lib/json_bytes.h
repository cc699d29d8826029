// Byte tests shared by the JSON reader and writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace nebri::json {

inline constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// True when one of the eight bytes of `word` must be escaped in a JSON
// string: a control character, a quotation mark or a reverse solidus.
inline bool has_escaped_byte(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  auto has_zero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighBits; };
  std::uint64_t below_space = (word - kOnes * 0x20) & ~word & kHighBits;
  return (below_space | has_zero(word ^ (kOnes * '"')) | has_zero(word ^ (kOnes * '\\'))) != 0;
}

// The first position from `at` on whose eight bytes hold one to escape, or
// where fewer than eight are left: a JSON writer copies the bytes before it
// as they are.
inline std::size_t skip_unescaped_words(std::string_view text, std::size_t at) {
  while (at + 8 <= text.size()) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    if (has_escaped_byte(word)) break;
    at += 8;
  }
  return at;
}

// True when one of the eight bytes of `word` is not plain in a JSON string:
// not ASCII, a control character, a quotation mark or a reverse solidus.
inline bool has_special_byte(std::uint64_t word) {
  return (word & kHighBits) != 0 || has_escaped_byte(word);
}

}  // namespace nebri::json
