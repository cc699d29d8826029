/*
 * Turns the host text of a URL into a domain, an IPv4 address or an IPv6 address, and writes such
 * a host back as text. Bracketed text goes to parse_ipv6. Other text is percent-decoded, converted
 * to ASCII label by label, checked for forbidden bytes and, if its last part looks numeric, handed
 * to parse_ipv4. The order matters: a digit or dot written as an escape must be plain before the
 * numeric test sees it. Failures travel up as nullopt.
 */
#include "markdown/url_host.h"

#include <glib.h>
#include <idn2.h>

#include <vector>

namespace nebri::markdown {
namespace {

int hex_value(char c) { return g_ascii_xdigit_value(c); }

std::string percent_decode(std::string_view input) {
  std::string out;
  for (std::size_t i = 0; i < input.size(); ++i) {
    // Both digits must be present and valid; otherwise the "%" is copied as it stands, so "%4" and
    // "%zz" come out unchanged. One pass is made: "%2541" gives "%41", not "A".
    if (input[i] == '%' && i + 2 < input.size() && hex_value(input[i + 1]) >= 0 &&
        hex_value(input[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2]));
      i += 2;
    } else {
      out += input[i];
    }
  }
  return out;
}

// Gives at least one part, even for empty input, so callers may use back() unchecked. Empty parts
// are kept: "1.2." gives "1", "2" and "". The parts are views into the input, which must outlive
// them.
std::vector<std::string_view> split_dots(std::string_view input) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = input.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(input.substr(start));
      return parts;
    }
    parts.push_back(input.substr(start, dot - start));
    start = dot + 1;
  }
}

// One part of an IPv4 address: decimal, octal after "0", hex after "0x".
// Values beyond 2^32 are kept as "too large" (UINT64_MAX).
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  if (input.empty()) return std::nullopt;
  int radix = 10;
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char c : input) {
    int digit = hex_value(c);
    if (digit < 0 || digit >= radix) return std::nullopt;
    // Growth stops once the value exceeds 2^40, so a long run of digits cannot wrap round to a
    // small number. What is left still exceeds the largest limit parse_ipv4 applies, 2^32, and
    // later characters are still checked as digits.
    if (value <= (1ull << 40)) value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
  }
  return value;
}

bool ends_in_a_number(std::string_view input) {
  auto parts = split_dots(input);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  std::string_view last = parts.back();
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  return parse_ipv4_number(last).has_value();
}

bool is_forbidden_domain_byte(unsigned char c) {
  if (c <= 0x20 || c == 0x7F) return true;
  switch (c) {
    case '#': case '%': case '/': case ':': case '<': case '>': case '?': case '@':
    case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

// UTS #46 ToASCII of one label, non-transitional: "Bücher" → "xn--bcher-kva".
// Plain ASCII labels only lose their capitals; A-labels are checked too.
std::optional<std::string> label_to_ascii(std::string_view label) {
  bool ascii = true;
  for (unsigned char c : label) ascii = ascii && c < 0x80;
  if (ascii) {
    std::string lower(label);
    for (char& c : lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (!lower.starts_with("xn--")) return lower;
  }
  std::string text(label);
  char* output = nullptr;
  int code = idn2_to_ascii_8z(text.c_str(), &output, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT);
  if (code != IDN2_OK || output == nullptr) return std::nullopt;
  std::string result(output);
  idn2_free(output);
  return result;
}

// Label by label, so that an ASCII label keeps the freedom the URL Standard
// gives it (hyphens anywhere) beside an internationalised one.
std::optional<std::string> domain_to_ascii(std::string domain) {
  // The three other full stops of UTS #46 separate labels too.
  for (std::string_view stop : {"\u3002", "\uFF0E", "\uFF61"}) {
    // Done before the split, so that a label on either side of such a stop is converted on its
    // own.
    for (std::size_t at; (at = domain.find(stop)) != std::string::npos;) domain.replace(at, stop.size(), ".");
  }
  std::string result;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = domain.find('.', start);
    auto label = label_to_ascii(std::string_view(domain).substr(start, dot == std::string::npos ? dot : dot - start));
    if (!label) return std::nullopt;
    result += *label;
    if (dot == std::string::npos) return result;
    result += '.';
    start = dot + 1;
  }
}

}  // namespace

// Takes one to four parts; the last fills all the bytes the others leave. "127.1" gives (127 <<
// 24) + 1, which is 127.0.0.1.
std::optional<Ipv4Address> parse_ipv4(std::string_view input) {
  auto parts = split_dots(input);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    auto number = parse_ipv4_number(part);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  // The last of n parts may use 5 - n bytes: the limit is 2^24 with two parts and 2^8 with four.
  std::uint64_t limit = 1ull << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::nullopt;
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<Ipv4Address>(address);
}

// Here piece is the index of the next 16-bit group to fill, and compress the index just after a
// "::". Groups read after the "::" are stored next to it first and moved to the end once the input
// is used up.
std::optional<Ipv6Address> parse_ipv6(std::string_view input) {
  Ipv6Address address{};
  int piece = 0;
  std::optional<int> compress;
  std::size_t at = 0;
  auto c = [&](std::size_t i) -> int { return i < input.size() ? static_cast<unsigned char>(input[i]) : -1; };
  if (c(at) == ':') {
    if (c(at + 1) != ':') return std::nullopt;
    at += 2;
    compress = ++piece;
  }
  while (c(at) != -1) {
    if (piece == 8) return std::nullopt;
    if (c(at) == ':') {
      if (compress) return std::nullopt;
      ++at;
      // A "::" stands for at least one group, so piece advances here too. Its first colon was
      // already consumed with the group before it.
      compress = ++piece;
      continue;
    }
    int value = 0;
    int length = 0;
    while (length < 4 && c(at) != -1 && hex_value(static_cast<char>(c(at))) >= 0) {
      value = value * 16 + hex_value(static_cast<char>(c(at)));
      ++at;
      ++length;
    }
    if (c(at) == '.') {
      if (length == 0) return std::nullopt;
      // The digits just read as hex are the first decimal part of a dotted tail, so the position
      // goes back to read them again.
      at -= static_cast<std::size_t>(length);
      if (piece > 6) return std::nullopt;
      int numbers_seen = 0;
      while (c(at) != -1) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (c(at) == '.' && numbers_seen < 4) ++at;
          else return std::nullopt;
        }
        if (c(at) < '0' || c(at) > '9') return std::nullopt;
        while (c(at) >= '0' && c(at) <= '9') {
          int number = c(at) - '0';
          if (ipv4_piece == -1) ipv4_piece = number;
          else if (ipv4_piece == 0) return std::nullopt;
          else ipv4_piece = ipv4_piece * 10 + number;
          if (ipv4_piece > 255) return std::nullopt;
          ++at;
        }
        // Two decimal parts share one group: "1.2" gives 1 * 0x100 + 2 = 0x0102.
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (c(at) == ':') {
      ++at;
      if (c(at) == -1) return std::nullopt;
    } else if (c(at) != -1) {
      return std::nullopt;
    }
    address[piece] = static_cast<std::uint16_t>(value);
    ++piece;
  }
  if (compress) {
    // Moves the groups after the "::" to the end, last one first, leaving zeros in the gap. For
    // "1::2", piece is 3 and *compress is 2, so a single swap exchanges address[2] and address[7].
    int swaps = piece - *compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[*compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  return address;
}

std::optional<UrlHost> parse_url_host(std::string_view input) {
  if (input.starts_with('[')) {
    if (!input.ends_with(']') || input.size() < 2) return std::nullopt;
    auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::nullopt;
    return UrlHost{*address};
  }
  auto ascii = domain_to_ascii(percent_decode(input));
  if (!ascii || ascii->empty()) return std::nullopt;
  // Checked after decoding and conversion, so "a%2Fb" is refused for the "/" it decodes to.
  for (unsigned char c : *ascii) {
    if (is_forbidden_domain_byte(c)) return std::nullopt;
  }
  if (ends_in_a_number(*ascii)) {
    auto address = parse_ipv4(*ascii);
    if (!address) return std::nullopt;
    return UrlHost{*address};
  }
  return UrlHost{std::move(*ascii)};
}

std::string UrlHost::serialize() const {
  if (const auto* domain = std::get_if<std::string>(&value)) return *domain;
  if (const auto* v4 = std::get_if<Ipv4Address>(&value)) {
    return std::to_string(*v4 >> 24) + "." + std::to_string((*v4 >> 16) & 0xFF) + "." +
           std::to_string((*v4 >> 8) & 0xFF) + "." + std::to_string(*v4 & 0xFF);
  }
  const auto& v6 = std::get<Ipv6Address>(value);
  // The first longest run of two or more zero pieces becomes "::".
  int best_start = -1, best_length = 1;
  for (int i = 0; i < 8;) {
    if (v6[i] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && v6[j] == 0) ++j;
    // The strict comparison keeps the first of two equal runs, and the starting length of 1 leaves
    // a single zero written as "0".
    if (j - i > best_length) {
      best_start = i;
      best_length = j - i;
    }
    i = j;
  }
  std::string out = "[";
  static const char* digits = "0123456789abcdef";
  for (int i = 0; i < 8; ++i) {
    if (i == best_start) {
      // A run after the first group adds one colon, because the group before it already wrote the
      // other. 1:0:0:2:0:0:0:3 comes out as "[1:0:0:2::3]".
      out += i == 0 ? "::" : ":";
      i += best_length - 1;
      continue;
    }
    std::string piece;
    std::uint16_t v = v6[i];
    do {
      piece.insert(piece.begin(), digits[v & 0xF]);
      v = static_cast<std::uint16_t>(v >> 4);
    } while (v != 0);
    out += piece;
    if (i != 7) out += ':';
  }
  return out + "]";
}

}  // namespace nebri::markdown
