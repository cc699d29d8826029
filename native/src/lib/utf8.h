// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nebri {

bool is_valid_utf8(std::string_view bytes);

// Length of the valid UTF-8 sequence at the start of `bytes`, or 0 when it
// does not start with one.
std::size_t utf8_sequence_length(std::string_view bytes);

// The text with every invalid byte replaced by U+FFFD.
std::string replace_invalid_utf8(std::string_view bytes);

// The bytes as UTF-8 text with one U+FFFD for every maximal ill-formed
// subsequence: "a\xFF" gives "a\uFFFD", "\xE2\x82" + "A" gives "\uFFFDA"
// (the truncated sequence is one fault, not two).
std::string lossy_utf8(std::string_view bytes);

}  // namespace nebri
