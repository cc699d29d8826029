/*
 * Describes a single window, "main", showing index.html. The context only views `assets`, so that
 * table must outlive it.
 */
#include "lib/core/app_context.h"

#include "lib/app_handle.h"

namespace nebri {

AppContext build_app_context(std::span<const EmbeddedAsset> assets) {
  WindowDefinition main;
  main.label = "main";
  main.url = "index.html";
  main.title = kProductName;
  main.width = 1000;
  main.height = 720;
  main.min_width = 420;
  main.min_height = 420;
  return AppContext{kProductName, kAppVersion, kAppIdentifier, {main}, assets};
}

}  // namespace nebri
