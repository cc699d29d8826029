// The compiled-in description the window shell runs the program from.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lib/core/asset_lookup.h"

namespace nebri {

struct WindowDefinition {
  std::string label;
  std::string url;  // path and query below the app origin, e.g. "index.html"
  std::string title;
  int width = 800;
  int height = 600;
  int min_width = 0;
  int min_height = 0;
  std::optional<int> max_width;
  std::optional<int> max_height;
  std::optional<int> x;
  std::optional<int> y;
  bool center = false;
  bool resizable = true;
  bool decorations = true;
  bool visible = true;
  bool focus = true;
  bool maximized = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool transparent = false;
};

struct AppContext {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowDefinition> windows;
  std::span<const EmbeddedAsset> assets;
};

// Builds the context from constants and the embedded page files.
AppContext build_app_context(std::span<const EmbeddedAsset> assets);

}  // namespace nebri
