/*
 * Turns locale names into language tags, keeping their order.
 */
#include "lib/core/language_tags.h"

#include <algorithm>

namespace nebri {

std::vector<std::string> preferred_language_tags(const std::vector<std::string>& locale_names) {
  std::vector<std::string> tags;
  for (const auto& name : locale_names) {
    // Without either mark the search gives npos and the whole name stays; "sr_RS@latin" is cut to
    // "sr_RS".
    std::string tag = name.substr(0, name.find_first_of(".@"));
    if (tag.empty() || tag == "C" || tag == "POSIX") continue;
    std::replace(tag.begin(), tag.end(), '_', '-');
    if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(std::move(tag));
  }
  return tags;
}

}  // namespace nebri
