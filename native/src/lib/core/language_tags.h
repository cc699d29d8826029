// The user's preferred languages as the web view takes them.
#pragma once

#include <string>
#include <vector>

namespace nebri {

// Locale names in preference order ("pt_BR.UTF-8", "pt_BR", "pt", "C") as
// language tags ("pt-BR", "pt"): codeset and modifier cut off, "C" and
// "POSIX" dropped, each tag once, in the first place it comes.
std::vector<std::string> preferred_language_tags(const std::vector<std::string>& locale_names);

}  // namespace nebri
