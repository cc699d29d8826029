/*
 * Cleans a typed query and scores how well a name fits it. The caller passes the query through
 * search_needle, lower-cases the result and hands it to fuzzy_score with a lower-cased name.
 * Scoring is one pass that takes the leftmost match for each needle character and never goes back
 * to look for a better one.
 */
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
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so a two-byte letter counts once.
    if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++count;
  }
  return count;
}

// One character of a text: its bytes, and its code point (negative where
// the bytes are not UTF-8).
struct Character {
  std::string_view bytes;
  UChar32 code;
};

// The character of `text` that starts at byte `at`; `at` moves past it.
Character next_character(std::string_view text, std::int32_t& at) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::int32_t start = at;
  UChar32 code;
  U8_NEXT(bytes, at, static_cast<std::int32_t>(text.size()), code);
  return {text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start)), code};
}

}  // namespace

std::string search_needle(std::string_view query) {
  std::string trimmed = trim_white_space(query);
  std::string needle;
  needle.reserve(trimmed.size());
  for (std::int32_t at = 0; at < static_cast<std::int32_t>(trimmed.size());) {
    Character character = next_character(trimmed, at);
    // Bytes that are not UTF-8 have a negative code; they stay in the needle and skip the white
    // space lookup.
    if (character.code >= 0 && u_isUWhiteSpace(character.code)) continue;
    needle.append(character.bytes);
  }
  return needle;
}

// For "my_repo" and "mr": m at the start earns 40, r after "_" earns 32 less a gap of 2, and 7 / 2
// = 3 comes off, which gives 67.
std::optional<std::int64_t> fuzzy_score(std::string_view lower_name, std::string_view lower_needle) {
  std::int64_t score = 0;
  std::size_t position = 0;
  bool first = true;
  std::size_t previous_end = 0;
  for (std::int32_t at = 0; at < static_cast<std::int32_t>(lower_needle.size());) {
    std::string_view character = next_character(lower_needle, at).bytes;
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
        // The search began at previous_end, so match is never below it and the unsigned
        // subtraction cannot wrap.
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
