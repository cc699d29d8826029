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

// The text with every invalid sequence replaced by U+FFFD.
std::string replace_invalid_utf8(std::string_view bytes);

}  // namespace nebri
