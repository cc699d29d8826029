// The update feed query: the newest version the maker has published.
#pragma once

#include <string>
#include <string_view>

#include "lib/json_kinds.h"
#include "lib/result.h"
#include "online/sites.h"

namespace nebri::online {

struct AppUpdateInfo {
  std::string latest_version;
  std::string published_at;
};

json::Json to_json(const AppUpdateInfo& info);

// An optional "v", then 1 to 4 dot-separated groups of ASCII digits.
bool is_valid_app_version(std::string_view text);
// "YYYY-MM-DD" in shape: ten bytes, "-" at the fifth and eighth, digits elsewhere.
bool is_valid_release_date(std::string_view text);

// Reads the feed body as an AppUpdateResponse and checks it.
Result<AppUpdateInfo> read_update_feed(std::string_view body);

Result<AppUpdateInfo> check_app_update(const Sites& sites);

}  // namespace nebri::online
