#include "explorer/lossy_utf8.h"

#include "lib/utf8.h"

namespace nebri::explorer {
namespace {

constexpr std::string_view kReplacement = "\xef\xbf\xbd";

// Length of the ill-formed subsequence at the start of `bytes`: the lead
// byte and as many following bytes as could still begin a valid sequence
// with it. At least 1.
std::size_t maximal_subpart(std::string_view bytes) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  unsigned char lead = at(0);
  std::size_t needed;
  unsigned char low = 0x80, high = 0xbf;  // allowed range of the second byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    needed = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    needed = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    needed = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 1;
  }
  std::size_t length = 1;
  while (length < needed && length < bytes.size()) {
    unsigned char next = at(length);
    bool fits = length == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xbf);
    if (!fits) break;
    ++length;
  }
  return length;
}

}  // namespace

std::string lossy_utf8(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  while (!bytes.empty()) {
    std::size_t length = utf8_sequence_length(bytes);
    if (length > 0) {
      out.append(bytes.substr(0, length));
    } else {
      length = maximal_subpart(bytes);
      out += kReplacement;
    }
    bytes.remove_prefix(length);
  }
  return out;
}

}  // namespace nebri::explorer
