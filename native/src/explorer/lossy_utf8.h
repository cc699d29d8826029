// Names and paths of the folder listing as UTF-8 text.
#pragma once

#include <string>
#include <string_view>

namespace nebri::explorer {

// The bytes as UTF-8 text with one U+FFFD for every maximal ill-formed
// subsequence: "a\xFF" gives "a\uFFFD", "\xE2\x82" + "A" gives "\uFFFDA"
// (the truncated sequence is one fault, not two).
std::string lossy_utf8(std::string_view bytes);

}  // namespace nebri::explorer
