#pragma once

#include <span>

#include "lib/core/asset_lookup.h"

typedef struct _WebKitWebContext WebKitWebContext;

namespace nebri::shell {

// Serves the embedded page under app://localhost/, registered as a secure,
// CORS-enabled scheme.
void register_app_scheme(WebKitWebContext* context, std::span<const EmbeddedAsset> assets);

}  // namespace nebri::shell
