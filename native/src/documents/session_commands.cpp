// The page's two session saves: a full save of the changed tabs, and a
// view-state save that only moves scroll positions, selections and the
// active tab.
#include "documents/commands.h"
#include "documents/data_folders.h"
#include "lib/json_files.h"
#include "lib/paths.h"
#include "documents/session_content.h"
#include "documents/session_lock.h"
#include "documents/session_store.h"
#include "documents/session_texts.h"

namespace nebri::documents {
namespace {

std::optional<std::string> regular_file_or_none(std::optional<std::string> path) {
  if (path && !is_regular_file(*path)) return std::nullopt;
  return path;
}

SavedTabMetadata* find_entry(SavedSessionManifest& manifest, const std::string& id) {
  for (auto& entry : manifest.tabs) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

}  // namespace

Status save_open_file_session(const AppHandle& app, std::vector<std::string> paths,
                              std::optional<std::string> active_path, std::vector<SentTab> sent,
                              std::vector<std::string> tab_order, std::optional<std::string> active_tab_id) {
  struct DropStaged {
    ~DropStaged() { drop_staged_texts(); }
  } drop_staged;
  std::vector<std::string> files;
  for (auto& path : paths) {
    if (is_regular_file(path)) files.push_back(std::move(path));
  }
  active_path = regular_file_or_none(std::move(active_path));
  auto folder = session_store_directory(app);
  if (!folder) return make_error(folder.error());
  SessionStoreLock lock(*folder);
  // Every tab's texts are put together before anything is written: a change
  // that does not fit leaves the store as it was.
  std::vector<TabToSave> tabs;
  std::vector<std::optional<std::string>> revisions;
  for (auto& one : sent) {
    // The empty revision names restored texts only.
    std::optional<std::string> revision = one.change.revision;
    if (revision && revision->empty()) revision.reset();
    auto tab = tab_with_texts(*folder, std::move(one));
    if (!tab) return make_error(tab.error());
    tabs.push_back(std::move(tab).value());
    revisions.push_back(std::move(revision));
  }
  auto written = save_session_patch(*folder, std::move(files), std::move(active_path), tabs,
                                    tab_order, std::move(active_tab_id));
  if (!written) return make_error(written.error());
  std::vector<std::string> kept_ids;
  for (const auto& entry : written->tabs) kept_ids.push_back(entry.id);
  remember_saved_texts(*folder, tabs, revisions, kept_ids);
  keep_escaped_texts_of(*folder, kept_ids);
  return ok_status();
}

Status save_open_file_session(const AppHandle& app, std::vector<std::string> paths,
                              std::optional<std::string> active_path,
                              std::vector<SavedTabState> tabs, std::vector<std::string> tab_order,
                              std::optional<std::string> active_tab_id) {
  std::vector<SentTab> sent;
  for (auto& tab : tabs) sent.push_back(SentTab{std::move(tab), {}});
  return save_open_file_session(app, std::move(paths), std::move(active_path), std::move(sent),
                                std::move(tab_order), std::move(active_tab_id));
}

Status save_open_file_session_view_state(const AppHandle& app, std::vector<SavedTabViewState> tabs,
                                         std::optional<std::string> active_path,
                                         std::optional<std::string> active_tab_id) {
  auto folder = session_store_directory(app);
  if (!folder) return make_error(folder.error());
  // Moves an older state file's tab list into the store first, if any.
  if (!manifest_exists(*folder)) (void)read_saved_app_state(app);

  SessionStoreLock lock(*folder);
  auto loaded = load_manifest(*folder);
  if (!loaded) return make_error(loaded.error());
  if (loaded->set_aside_as) {
    // Writing a manifest now would leave a store without the session's tabs
    // while answering success.
    return make_error("The session manifest was damaged and has been moved to " + *loaded->set_aside_as + ".");
  }
  SavedSessionManifest manifest = loaded->manifest.value_or(SavedSessionManifest{});
  manifest.activePath = regular_file_or_none(std::move(active_path));
  for (const auto& view : tabs) {
    SavedTabMetadata* entry = find_entry(manifest, view.id);
    // The page sends the view of tabs it knows stored: one missing must be
    // sent whole, which the page does after an error, never after success.
    if (entry == nullptr) return make_error("The session holds no tab " + view.id + ".");
    entry->scrollTop = view.scrollTop;
    entry->scrollLeft = view.scrollLeft;
    entry->selectionStart = view.selectionStart;
    entry->selectionEnd = view.selectionEnd;
  }
  manifest.activeTabId =
      active_tab_id && find_entry(manifest, *active_tab_id) ? active_tab_id : std::nullopt;
  return write_json_atomic(*folder / kManifestName, manifest,
                           AtomicWriteModes{kSessionFileMode, kSessionFolderMode});
}

}  // namespace nebri::documents
