/*
 * Decides whether a window may call one of the shell's operations. A call passes two tests: its
 * name must be in the granted list, and the window's label must match one of the capability
 * patterns. The two lists are independent, so every granted operation is open to every matching
 * window. Both are built on first use and only read afterwards, and whatever is in neither list is
 * refused.
 */
#include "lib/core/capability.h"

#include <algorithm>

namespace nebri {

// Matches the whole label, not a part of it: "main" does not match "main2", because the pattern
// runs out with a character left and no star to fall back on. Comparison is by byte and
// case-sensitive.
bool label_matches(std::string_view pattern, std::string_view label) {
  // Iterative glob with backtracking to the last "*".
  std::size_t p = 0, l = 0, star = std::string_view::npos, resume = 0;
  while (l < label.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // The star first stands for nothing; `star` and `resume` record where to come back to if
      // that fails.
      star = p++;
      resume = l;
    } else if (p < pattern.size() && pattern[p] == label[l]) {
      ++p;
      ++l;
    } else if (star != std::string_view::npos) {
      // Lets the last star take one more character and retries what follows it. For "a*b" and
      // "acab", 'b' fails against 'c' and then 'a', `resume` goes from 1 to 2 to 3, and 'b'
      // matches at 3. Since `resume` only grows, the loop ends.
      p = star + 1;
      l = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The label is used up, so only stars may remain in the pattern: "detached-*" also matches
  // "detached-" with nothing after it.
  return p == pattern.size();
}

const std::vector<std::string_view>& capability_windows() {
  // The views point at string literals, so they and the returned reference stay valid while the
  // program runs. A window whose label fits none of these patterns gets no operation at all.
  static const std::vector<std::string_view> windows{"main", "detached-*", "tab-preview-*"};
  return windows;
}

const std::vector<std::string_view>& granted_operations() {
  // Entries are compared as whole strings with no wildcards, so each operation needs its own line,
  // area included.
  static const std::vector<std::string_view> operations{
      // application
      "app|bundle_type", "app|identifier", "app|name", "app|register_listener",
      "app|remove_listener", "app|supports_multiple_windows", "app|version", "app|shell_version",
      // event bus
      "event|emit", "event|emit_to", "event|listen", "event|unlisten",
      // images
      "image|from_bytes", "image|from_path", "image|new", "image|rgba", "image|size",
      // menus
      "menu|append", "menu|create_default", "menu|get", "menu|insert", "menu|is_checked",
      "menu|is_enabled", "menu|items", "menu|new", "menu|popup", "menu|prepend", "menu|remove",
      "menu|remove_at", "menu|set_accelerator", "menu|set_as_app_menu", "menu|set_as_help_menu",
      "menu|set_as_window_menu", "menu|set_as_windows_menu", "menu|set_checked",
      "menu|set_enabled", "menu|set_icon", "menu|set_text", "menu|text",
      // paths
      "path|basename", "path|dirname", "path|extname", "path|is_absolute", "path|join",
      "path|normalize", "path|resolve", "path|resolve_directory",
      // resources
      "resources|close",
      // tray
      "tray|get_by_id", "tray|new", "tray|remove_by_id", "tray|set_icon",
      "tray|set_icon_as_template", "tray|set_icon_with_as_template", "tray|set_menu",
      "tray|set_show_menu_on_left_click", "tray|set_temp_dir_path", "tray|set_title",
      "tray|set_tooltip", "tray|set_visible",
      // web views
      "webview|get_all_webviews", "webview|toggle_devtools", "webview|webview_position",
      "webview|webview_size", "webview|create_webview_window",
      // windows: queries
      "window|activity_name", "window|available_monitors", "window|current_monitor",
      "window|cursor_position", "window|get_all_windows", "window|inner_position",
      "window|inner_size", "window|toggle_maximize", "window|is_always_on_top",
      "window|is_closable", "window|is_decorated", "window|is_enabled", "window|is_focused",
      "window|is_fullscreen", "window|is_maximizable", "window|is_maximized",
      "window|is_minimizable", "window|is_minimized", "window|is_resizable", "window|is_visible",
      "window|monitor_from_point", "window|outer_position", "window|outer_size",
      "window|primary_monitor", "window|scale_factor", "window|scene_identifier",
      "window|theme", "window|title",
      // windows: operations beyond the queries
      "window|close", "window|create", "window|set_focus", "window|set_ignore_cursor_events",
      "window|set_position",
      // dialogs
      "dialog|message", "dialog|open", "dialog|save",
      // file access, limited to the home folder
      "fs|read_text_file", "fs|write_text_file",
  };
  return operations;
}

bool operation_allowed(std::string_view operation, std::string_view label) {
  const auto& operations = granted_operations();
  // The name is tested first, so an operation that is not listed is refused whatever the window,
  // "main" included.
  if (std::find(operations.begin(), operations.end(), operation) == operations.end()) return false;
  const auto& windows = capability_windows();
  return std::any_of(windows.begin(), windows.end(),
                     [&](std::string_view pattern) { return label_matches(pattern, label); });
}

std::string operation_refused_text(std::string_view operation) {
  return "Command " + std::string(operation) + " not allowed by ACL";
}

}  // namespace nebri
