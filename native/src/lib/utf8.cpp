#include "lib/utf8.h"

#include <cstdint>
#include <cstring>

namespace nebri {

namespace {

constexpr std::string_view kReplacement = "\xef\xbf\xbd";

struct SequenceStart {
  std::size_t needed;   // bytes the lead byte asks for; 0 when it cannot lead
  std::size_t fitting;  // leading bytes that still fit such a sequence
};

// How far the bytes at the start of `bytes` follow the one pattern of
// well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
SequenceStart sequence_start(std::string_view bytes) {
  if (bytes.empty()) return {0, 0};
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  unsigned char lead = at(0);
  if (lead < 0x80) return {1, 1};
  std::size_t needed;
  unsigned char low = 0x80, high = 0xbf;  // allowed range of the second byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    needed = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    needed = 3;
    if (lead == 0xe0) low = 0xa0;   // overlong
    if (lead == 0xed) high = 0x9f;  // surrogates
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    needed = 4;
    if (lead == 0xf0) low = 0x90;   // overlong
    if (lead == 0xf4) high = 0x8f;  // above U+10FFFF
  } else {
    return {0, 0};
  }
  std::size_t fitting = 1;
  while (fitting < needed && fitting < bytes.size()) {
    unsigned char next = at(fitting);
    bool fits = fitting == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xbf);
    if (!fits) break;
    ++fitting;
  }
  return {needed, fitting};
}

}  // namespace

std::size_t utf8_sequence_length(std::string_view bytes) {
  SequenceStart start = sequence_start(bytes);
  return start.needed != 0 && start.fitting == start.needed ? start.needed : 0;
}

namespace {

// Skips ASCII eight bytes at a time: most text is ASCII.
std::size_t ascii_prefix(std::string_view bytes) {
  std::size_t i = 0;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  while (i + 8 <= bytes.size()) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    if (word & kHighBits) break;
    i += 8;
  }
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    bytes.remove_prefix(ascii_prefix(bytes));
    if (bytes.empty()) break;
    std::size_t length = utf8_sequence_length(bytes);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

std::string replace_invalid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    std::size_t ascii = ascii_prefix(bytes);
    out.append(bytes.substr(0, ascii));
    bytes.remove_prefix(ascii);
    if (bytes.empty()) break;
    std::size_t length = utf8_sequence_length(bytes);
    if (length == 0) {
      out += kReplacement;
      length = 1;
    } else {
      out.append(bytes.substr(0, length));
    }
    bytes.remove_prefix(length);
  }
  return out;
}

std::string lossy_utf8(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  while (!bytes.empty()) {
    SequenceStart start = sequence_start(bytes);
    if (start.needed != 0 && start.fitting == start.needed) {
      out.append(bytes.substr(0, start.needed));
      bytes.remove_prefix(start.needed);
    } else {
      out += kReplacement;
      bytes.remove_prefix(start.fitting == 0 ? 1 : start.fitting);
    }
  }
  return out;
}

}  // namespace nebri
