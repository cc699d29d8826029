// One replaced range of a tab's text, as the page sends it when only part of
// the text changed since the last session save. Offsets count UTF-16 code
// units, as the page's strings do; the texts here are UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/result.h"

namespace nebri::documents {

struct TextRange {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::string text;
  // The key of parts sent ahead by `stage_session_text_part` that together
  // are the replacing text (`text` is then empty).
  std::optional<std::string> staged;

  bool operator==(const TextRange&) const = default;
};

// The length of valid UTF-8 text in UTF-16 code units.
std::uint64_t utf16_length(std::string_view text);

// The byte offset of `units` UTF-16 code units into valid UTF-8 `text`, whose
// whole length is `total_units`; absent past the end or between the two
// halves of a surrogate pair (inside one character).
std::optional<std::size_t> utf8_offset_of(std::string_view text, std::uint64_t units, std::uint64_t total_units);

// A text with a range replaced, and where: its first `kept_head` bytes and
// its last `kept_tail` bytes are those of the text it was made from.
struct ReplacedText {
  std::string text;
  std::size_t kept_head = 0;
  std::size_t kept_tail = 0;
};

// `base` (valid UTF-8 of `base_units` code units) with `range` replaced by
// its text; an error when the range lies outside the text, ends before it
// starts or cuts a character.
Result<ReplacedText> replace_text_range(std::string_view base, std::uint64_t base_units, const TextRange& range);

}  // namespace nebri::documents
