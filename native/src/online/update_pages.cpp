/*
 * Builds the addresses of two editor site pages for an interface language and opens them. Both
 * addresses take their language from normalized_update_page_language, so a new site language is
 * added there.
 */
#include "online/update_pages.h"

#include <array>

#include "lib/core/open_external.h"

namespace nebri::online {

std::string_view normalized_update_page_language(std::string_view language) {
  static constexpr std::array<std::string_view, 6> same{"ja", "de", "fr", "es", "ko", "hi"};
  for (auto code : same) {
    // Returns the array's own text, not the argument, so the view outlives the caller's string.
    // Matching is exact: "JA" falls through to "en".
    if (language == code) return code;
  }
  if (language == "zhHans") return "zh";
  if (language == "ptBr") return "pt";
  return "en";
}

std::string app_update_page_url(const Sites& sites, std::string_view language) {
  return sites.editor_site + "/" + std::string(normalized_update_page_language(language)) + "/#download";
}

std::string latest_version_page_url(const Sites& sites, std::string_view language) {
  return sites.editor_site + "/history.html?lang=" + std::string(normalized_update_page_language(language));
}

Status open_app_update_page(const Sites& sites, std::string_view language) {
  return open_external_url(app_update_page_url(sites, language));
}

Status open_latest_version_page(const Sites& sites, std::string_view language) {
  return open_external_url(latest_version_page_url(sites, language));
}

}  // namespace nebri::online
