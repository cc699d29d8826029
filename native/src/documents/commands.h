// The document commands that the page calls: file access, the application
// state file and the session store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "documents/records.h"
#include "documents/session_changes.h"
#include "lib/app_handle.h"
#include "lib/result.h"

namespace nebri::documents {

// File commands.
std::string path_kind(const std::string& path);
// A file of more than `max_bytes` is refused with "File is too large." before
// any of it is read, also when it grows while it is read.
Result<std::string> read_file_text(const std::string& path, std::size_t max_bytes = SIZE_MAX);
Status write_file_text(const std::string& path, const std::string& contents);
Result<std::uint64_t> file_byte_length(const std::string& path);
Result<FileFingerprint> file_fingerprint(const std::string& path);
Status create_file(const std::string& directory, const std::string& name);
Status create_folder(const std::string& directory, const std::string& name);
Status rename_path(const std::string& path, const std::string& new_name);
Status delete_path(const std::string& path);

// Application state file.
SavedAppState saved_app_state(const AppHandle& app);
// The answer of `saved_app_state`.
json::Json saved_app_state_answer(const AppHandle& app);
Status save_workspace_state(const AppHandle& app, std::optional<std::string> workspace_path,
                            std::uint32_t sidebar_width);
Status save_window_geometry(const AppHandle& app, std::uint32_t width, std::uint32_t height,
                            std::int32_t x, std::int32_t y, bool maximized);

// Used by the setup hook at start.
SavedAppState read_base_app_state(const AppHandle& app);
Status write_saved_app_state(const AppHandle& app, const SavedAppState& state);

// Session store. A full save takes each tab whole or as the ranges of its
// stored texts that changed (documents/session_changes.h).
Status save_open_file_session(const AppHandle& app, std::vector<std::string> paths,
                              std::optional<std::string> active_path, std::vector<SentTab> tabs,
                              std::vector<std::string> tab_order, std::optional<std::string> active_tab_id);
Status save_open_file_session(const AppHandle& app, std::vector<std::string> paths,
                              std::optional<std::string> active_path,
                              std::vector<SavedTabState> tabs, std::vector<std::string> tab_order,
                              std::optional<std::string> active_tab_id);
Status save_open_file_session_view_state(const AppHandle& app, std::vector<SavedTabViewState> tabs,
                                         std::optional<std::string> active_path,
                                         std::optional<std::string> active_tab_id);

}  // namespace nebri::documents
