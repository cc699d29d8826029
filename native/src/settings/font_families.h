// The font family names installed on the machine, for the font panel.
#pragma once

#include <string>
#include <vector>

namespace nebri::settings {

// Every family name (all languages) of every face in a font database built
// afresh from the font configuration, stable-sorted by full lower case as
// UTF-8 bytes, a name dropped when it equals the one kept before it but for
// ASCII letter case. [] when there are no fonts.
std::vector<std::string> installed_font_families();

// The sort and the duplicate rule above, applied to gathered names.
std::vector<std::string> sorted_unique_font_families(std::vector<std::string> names);

}  // namespace nebri::settings
