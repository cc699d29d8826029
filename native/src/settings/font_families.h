// The font family names installed on the machine, for the font panel.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "lib/result.h"

namespace nebri::settings {

inline constexpr const char* kFontListTimedOutText = "Listing the installed fonts took too long.";
inline constexpr const char* kFontListFailedText = "Listing the installed fonts failed.";
inline constexpr std::chrono::milliseconds kFontListTimeLimit{15'000};
// What the font database may grow to, far above a large collection's needs.
inline constexpr std::size_t kFontListMemoryBytes = std::size_t{512} << 20;

// Every family name (all languages) of every face in a font database built
// afresh from the font configuration, stable-sorted by full lower case as
// UTF-8 bytes, a name dropped when it equals the one kept before it but for
// ASCII letter case. [] when there are no fonts. A pipe, device or socket in
// a font folder is never opened; a database that takes longer than the limit
// is given up with kFontListTimedOutText.
Result<std::vector<std::string>> installed_font_families(
    std::chrono::milliseconds time_limit = kFontListTimeLimit);

// The helper mode (lib/core/helper_process.h) that reads the font database.
inline constexpr const char* kFontFamiliesHelperMode = "font-families";

// The helper's work: every family name of every face, each followed by a
// zero byte. It may block for good on a hostile configuration: only a
// helper runs it.
std::string gather_font_family_names();

// The sort and the duplicate rule above, applied to gathered names.
std::vector<std::string> sorted_unique_font_families(std::vector<std::string> names);

}  // namespace nebri::settings
