// Which editions of the editor this build sees: only itself.
#pragma once

#include "lib/app_handle.h"
#include "lib/json_kinds.h"

namespace nebri::settings {

// {"channel":"web","msiInstalled":false,"storeInstalled":false,
//  "msiExecutable":null,"storePackageFamilyName":null}. Creates ~/.nebri and
// removes a store-edition.json that reads as an edition marker; every
// failure of that is ignored.
json::Json distribution_status(const AppHandle& app);

}  // namespace nebri::settings
