// The download and release-history pages of the editor site, in the
// interface language where the site has it.
#pragma once

#include <string>
#include <string_view>

#include "lib/result.h"
#include "online/sites.h"

namespace nebri::online {

// The site's language path for an interface language code ("ptBr" → "pt").
std::string_view normalized_update_page_language(std::string_view language);

std::string app_update_page_url(const Sites& sites, std::string_view language);
std::string latest_version_page_url(const Sites& sites, std::string_view language);

// Both hand their address to the desktop's URL handler.
Status open_app_update_page(const Sites& sites, std::string_view language);
Status open_latest_version_page(const Sites& sites, std::string_view language);

}  // namespace nebri::online
