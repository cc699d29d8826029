// Where the application's own files live, in its config folder.
#pragma once

#include <filesystem>

#include "lib/app_handle.h"
#include "lib/result.h"

namespace nebri::documents {

inline constexpr const char* kStateFileName = "editor-state.json";
inline constexpr const char* kSessionFolderName = "editor-session";

// The session store holds copies of unsaved documents: only the user may
// read it.
inline constexpr mode_t kSessionFolderMode = 0700;
inline constexpr mode_t kSessionFileMode = 0600;

// The config folder (created when missing) joined with editor-state.json.
Result<std::filesystem::path> state_file_path(const AppHandle& app);

// The editor-session folder, with editor-session/tabs created when missing.
Result<std::filesystem::path> session_store_directory(const AppHandle& app);

}  // namespace nebri::documents
