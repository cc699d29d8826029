// The application state file: window geometry, workspace, and the joined
// record that the page restores from at start.
#include <algorithm>
#include <mutex>

#include "documents/commands.h"
#include "documents/data_folders.h"
#include "lib/json_files.h"
#include "lib/paths.h"
#include "documents/session_lock.h"
#include "documents/session_store.h"

namespace nebri::documents {
namespace {

// Held around every read-modify-write of the state file (the two save
// commands and the migration below), so that none loses another's change.
// Lock order: a caller that also needs the session store takes the store's
// lock first and this one inside it; nothing holding this one waits for the
// store's lock (writing the state file only looks whether a manifest exists).
std::mutex app_state_write_lock;

bool coordinate_in_range(std::int32_t value) { return value >= -29999 && value <= 29999; }

}  // namespace

SavedAppState read_base_app_state(const AppHandle& app) {
  auto path = state_file_path(app);
  if (!path) return {};
  return read_json_file(*path, take_saved_app_state).value_or(SavedAppState{});
}

Status write_saved_app_state(const AppHandle& app, const SavedAppState& state) {
  auto path = state_file_path(app);
  if (!path) return make_error(path.error());
  auto folder = session_store_directory(app);
  // Once the store has a manifest it alone carries the session.
  if (folder && manifest_exists(*folder) && !state.sessionTabs.empty()) {
    SavedAppState copy = state;
    copy.sessionTabs.clear();
    return write_json_atomic(*path, copy);
  }
  return write_json_atomic(*path, state);
}

SavedAppState read_saved_app_state(const AppHandle& app) {
  SavedAppState record = read_base_app_state(app);
  auto folder = session_store_directory(app);
  if (!folder) return record;

  SessionStoreLock lock(*folder);
  if (!manifest_exists(*folder) && !record.sessionTabs.empty()) {
    std::vector<std::string> order;
    std::vector<TabToSave> tabs;
    for (const auto& tab : record.sessionTabs) {
      order.push_back(tab.id);
      tabs.push_back(tab_to_save(tab));
    }
    auto migrated = save_session_patch(*folder, record.openPaths, record.activePath, tabs, order,
                                       record.activeTabId);
    if (migrated) {
      // The tabs now live in the store: the state file drops them. It is read
      // again under its lock, since a save of the window or the workspace may
      // have changed it since the read above.
      std::lock_guard state_lock(app_state_write_lock);
      (void)write_saved_app_state(app, read_base_app_state(app));
    }
  }

  auto restored = restore_session(*folder);
  if (!restored) return record;
  SavedSessionManifest& manifest = restored->manifest;
  record.sessionTabs = std::move(restored->tabs);
  record.openPaths = std::move(manifest.openPaths);
  record.activePath = std::move(manifest.activePath);
  record.activeTabId = std::move(manifest.activeTabId);
  return record;
}

SavedAppState saved_app_state(const AppHandle& app) { return read_saved_app_state(app); }

json::Json saved_app_state_answer(const AppHandle& app) { return to_json(saved_app_state(app)); }

Status save_window_geometry(const AppHandle& app, std::uint32_t width, std::uint32_t height,
                            std::int32_t x, std::int32_t y, bool maximized) {
  std::lock_guard lock(app_state_write_lock);
  SavedAppState record = read_base_app_state(app);
  record.windowMaximized = maximized;
  // While maximized, the last normal size and position stay stored.
  if (!maximized) {
    record.windowWidth = std::max<std::uint32_t>(width, 640);
    record.windowHeight = std::max<std::uint32_t>(height, 420);
    if (coordinate_in_range(x) && coordinate_in_range(y)) {
      record.windowX = x;
      record.windowY = y;
    }
  }
  return write_saved_app_state(app, record);
}

Status save_workspace_state(const AppHandle& app, std::optional<std::string> workspace_path,
                            std::uint32_t sidebar_width) {
  std::lock_guard lock(app_state_write_lock);
  SavedAppState record = read_base_app_state(app);
  record.workspacePath =
      workspace_path && is_directory(*workspace_path) ? std::move(workspace_path) : std::nullopt;
  record.sidebarWidth = std::clamp<std::uint32_t>(sidebar_width, 180, 520);
  return write_saved_app_state(app, record);
}

}  // namespace nebri::documents
