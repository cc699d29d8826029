// The session store: manifest.json with every tab's metadata, and one
// content file per tab text in tabs/, named by a digest of the tab id and
// its content JSON so that a content file never changes once written.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "documents/records.h"
#include "documents/session_texts.h"
#include "lib/app_handle.h"
#include "lib/result.h"

namespace nebri::documents {

inline constexpr const char* kManifestName = "manifest.json";
// A manifest that cannot be read is moved to this name (or this name with
// ".2", ".3", ... when it is taken) instead of being replaced.
inline constexpr const char* kSetAsideManifestName = "manifest.json.bad";
// The content files that lay in tabs/ when a manifest was found damaged: the
// clean-up keeps them, and the next restore brings their texts back.
inline constexpr const char* kRecoveryListName = "recover-tabs.json";
// The title of a tab whose text came back without its manifest entry.
inline constexpr const char* kRecoveredTabTitle = "Untitled";

// SHA-256 of the id, a zero byte and the compact content JSON, as 64 hex
// digits, followed by ".json".
std::string content_file_name(const std::string& tab_id, const std::string& content_json);

bool manifest_exists(const std::filesystem::path& session_folder);

// The manifest, or absent when there is none. A manifest that exists but
// cannot be read is set aside first: the content files then in tabs/ go on
// the recovery list and the manifest moves to a free set-aside name (an error
// when either fails, since the next write would destroy it).
struct LoadedManifest {
  std::optional<SavedSessionManifest> manifest;
  std::optional<std::string> set_aside_as;  // the name a damaged manifest moved to
};
Result<LoadedManifest> load_manifest(const std::filesystem::path& session_folder);

// Adds every content file now in tabs/ to the recovery list, oldest first.
Status remember_content_files(const std::filesystem::path& session_folder);
// The recovery list; empty when there is none or it cannot be read.
std::vector<std::string> recovery_list(const std::filesystem::path& session_folder);
void forget_recovery_list(const std::filesystem::path& session_folder);

// The names in tabs/ that the clean-up may delete: valid UTF-8, ending in
// ".json", naming a regular file (links followed).
std::vector<std::string> content_file_names(const std::filesystem::path& tabs_folder);

// Writes the given tabs' content files and a manifest in `tab_order`,
// then deletes content files that it no longer names.
Result<SavedSessionManifest> save_session_patch(const std::filesystem::path& session_folder,
                                                std::vector<std::string> open_paths,
                                                std::optional<std::string> active_path,
                                                const std::vector<TabToSave>& tabs,
                                                const std::vector<std::string>& tab_order,
                                                std::optional<std::string> active_tab_id);

// The session as the page gets it back, and the manifest that now names
// exactly those tabs.
struct RestoredSession {
  SavedSessionManifest manifest;
  std::vector<SavedTabState> tabs;
};

// The manifest's tabs with their texts; entries whose content file is
// missing, damaged or not a plain name in tabs/ are left out, and a repeated
// id gets a new one. The texts on the recovery list that no tab holds follow
// as untitled tabs. When this changed the session, the manifest is rewritten
// to match. Absent when there is no manifest and nothing to recover.
std::optional<RestoredSession> restore_session(const std::filesystem::path& session_folder);

// The joined record of the state file and the session store; moves a tab
// list of the older state-file form into the store.
SavedAppState read_saved_app_state(const AppHandle& app);

}  // namespace nebri::documents
