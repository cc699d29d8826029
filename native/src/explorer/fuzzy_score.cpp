#include "explorer/fuzzy_score.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "lib/paths.h"

namespace nebri::explorer {
namespace {

bool is_separator(char c) {
  return c == ' ' || c == '-' || c == '.' || c == '/' || c == '\\' || c == '_';
}

std::int64_t character_count(std::string_view text) {
  std::int64_t count = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++count;
  }
  return count;
}

}  // namespace

std::string search_needle(std::string_view query) {
  std::string trimmed = trim_white_space(query);
  std::string needle;
  needle.reserve(trimmed.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(trimmed.data());
  std::int32_t length = static_cast<std::int32_t>(trimmed.size());
  std::int32_t i = 0;
  while (i < length) {
    std::int32_t start = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c >= 0 && u_isUWhiteSpace(c)) continue;
    needle.append(trimmed, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
  }
  return needle;
}

std::optional<std::int64_t> fuzzy_score(std::string_view lower_name, std::string_view lower_needle) {
  std::int64_t score = 0;
  std::size_t position = 0;
  bool first = true;
  std::size_t previous_end = 0;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(lower_needle.data());
  std::int32_t length = static_cast<std::int32_t>(lower_needle.size());
  std::int32_t i = 0;
  while (i < length) {
    std::int32_t start = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    std::string_view character = lower_needle.substr(static_cast<std::size_t>(start),
                                                     static_cast<std::size_t>(i - start));
    std::size_t match = lower_name.find(character, position);
    if (match == std::string_view::npos) return std::nullopt;
    if (match == 0) {
      score += 40;
    } else if (is_separator(lower_name[match - 1])) {
      score += 32;
    } else {
      score += 10;
    }
    if (!first) {
      if (match == previous_end) {
        score += 18;
      } else {
        score -= std::min<std::int64_t>(static_cast<std::int64_t>(match - previous_end), 12);
      }
    }
    first = false;
    position = match + character.size();
    previous_end = position;
  }
  return score - std::min<std::int64_t>(character_count(lower_name) / 2, 40);
}

}  // namespace nebri::explorer
