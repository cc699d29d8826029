// The session store: manifest.json with every tab's metadata, and one
// content file per tab text in tabs/, named by a digest of the tab id and
// its content JSON so that a content file never changes once written.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "documents/records.h"
#include "lib/app_handle.h"
#include "lib/result.h"

namespace nebri::documents {

inline constexpr const char* kManifestName = "manifest.json";
// A manifest that cannot be read is kept here for recovery instead of being
// replaced, and the content files it names are kept with it.
inline constexpr const char* kSetAsideManifestName = "manifest.json.bad";

// SHA-256 of the id, a zero byte and the compact content JSON, as 64 hex
// digits, followed by ".json".
std::string content_file_name(const std::string& tab_id, const std::string& content_json);

bool manifest_exists(const std::filesystem::path& session_folder);

// The manifest, or absent when there is none. A manifest that exists but
// cannot be read is moved to manifest.json.bad first (an error when that
// move fails, since the next write would destroy it).
struct LoadedManifest {
  std::optional<SavedSessionManifest> manifest;
  bool set_aside = false;
};
Result<LoadedManifest> load_manifest(const std::filesystem::path& session_folder);

// Writes the given tabs' content files and a manifest in `tab_order`,
// then deletes content files that it no longer names.
Result<SavedSessionManifest> save_session_patch(const std::filesystem::path& session_folder,
                                                std::vector<std::string> open_paths,
                                                std::optional<std::string> active_path,
                                                const std::vector<SavedTabState>& tabs,
                                                const std::vector<std::string>& tab_order,
                                                std::optional<std::string> active_tab_id);

// The manifest's tabs with their texts; entries whose content file is
// missing, damaged or not a plain name in tabs/ are left out.
std::vector<SavedTabState> restore_session_tabs(const std::filesystem::path& session_folder,
                                                const std::vector<SavedTabMetadata>& entries);

// The joined record of the state file and the session store; moves a tab
// list of the older state-file form into the store.
SavedAppState read_saved_app_state(const AppHandle& app);

}  // namespace nebri::documents
