// The full save of the session store: content files first, then the
// manifest, then the clean-up of files that no manifest names any more.
#include <sys/stat.h>
#include <unistd.h>

#include <unordered_set>

#include "documents/data_folders.h"
#include "lib/json_files.h"
#include "lib/paths.h"
#include "documents/session_content.h"
#include "documents/session_store.h"

namespace nebri::documents {
namespace {

constexpr AtomicWriteModes kSessionModes{kSessionFileMode, kSessionFolderMode};

SavedTabMetadata metadata_of(const SavedTabState& tab, std::string content_file) {
  SavedTabMetadata entry;
  copy_shared_tab_fields(tab, entry);
  entry.contentFile = std::move(content_file);
  return entry;
}

void put_entry(std::vector<SavedTabMetadata>& entries, SavedTabMetadata entry) {
  for (auto& existing : entries) {
    if (existing.id == entry.id) {
      existing = std::move(entry);
      return;
    }
  }
  entries.push_back(std::move(entry));
}

const SavedTabMetadata* find_entry(const std::vector<SavedTabMetadata>& entries,
                                   const std::string& id) {
  for (const auto& entry : entries) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

// A tab order naming a tab that is neither stored nor sent would silently
// drop that tab from the session, and the clean-up would delete its text.
bool every_tab_known(const std::vector<SavedTabMetadata>& entries,
                     const std::vector<TabToSave>& tabs, const std::vector<std::string>& order) {
  std::unordered_set<std::string> known;
  for (const auto& entry : entries) known.insert(entry.id);
  for (const auto& tab : tabs) known.insert(tab.tab.id);
  for (const auto& id : order) {
    if (!known.count(id)) return false;
  }
  return true;
}

// A content file is named by the digest of its bytes and never changes once
// written, so a regular file of that name and size holds them already (the
// tab's texts did not change, only its title, path or line ending): writing
// and flushing it again would only cost the time.
bool written_already(const std::filesystem::path& file, std::span<const std::string_view> pieces) {
  struct stat info;
  if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  std::size_t size = 1;  // the line feed write_json_atomic ends a file with
  for (std::string_view piece : pieces) size += piece.size();
  return static_cast<std::size_t>(info.st_size) == size;
}

void remove_stale_content_files(const std::filesystem::path& session_folder,
                                const std::vector<SavedTabMetadata>& kept_entries) {
  std::filesystem::path tabs_folder = session_folder / "tabs";
  std::unordered_set<std::string> kept;
  for (const auto& entry : kept_entries) kept.insert(entry.contentFile);
  // Texts that a damaged manifest left unnamed wait for the next restore.
  for (auto& name : recovery_list(session_folder)) kept.insert(std::move(name));
  for (const auto& name : content_file_names(tabs_folder)) {
    if (!kept.count(name)) ::unlink((tabs_folder / name).c_str());
  }
}

}  // namespace

Result<SavedSessionManifest> save_session_patch(const std::filesystem::path& session_folder,
                                                std::vector<std::string> open_paths,
                                                std::optional<std::string> active_path,
                                                const std::vector<TabToSave>& tabs,
                                                const std::vector<std::string>& tab_order,
                                                std::optional<std::string> active_tab_id) {
  std::filesystem::path tabs_folder = session_folder / "tabs";
  Status created = create_folder_chain(tabs_folder, kSessionFolderMode);
  if (!created) return make_error(created.error());

  auto loaded = load_manifest(session_folder);
  if (!loaded) return make_error(loaded.error());
  std::vector<SavedTabMetadata> entries;
  if (loaded->manifest) entries = std::move(loaded->manifest->tabs);
  if (!every_tab_known(entries, tabs, tab_order)) {
    return make_error("A tab in tabOrder has no stored content.");
  }

  for (const auto& tab : tabs) {
    NamedContent content = named_content(session_folder, tab);
    auto pieces = content.json.pieces();
    const std::span<const std::string_view> bytes(pieces);
    if (!written_already(tabs_folder / content.name, bytes)) {
      Status written = write_json_atomic(tabs_folder / content.name, bytes, kSessionModes);
      if (!written) return make_error(written.error());
    }
    put_entry(entries, metadata_of(tab.tab, std::move(content.name)));
  }
  // The content files' names must be on disk before a manifest names them.
  if (!tabs.empty()) sync_folder(tabs_folder);

  SavedSessionManifest manifest;
  manifest.openPaths = std::move(open_paths);
  manifest.activePath = std::move(active_path);
  for (const auto& id : tab_order) manifest.tabs.push_back(*find_entry(entries, id));
  if (active_tab_id && find_entry(manifest.tabs, *active_tab_id)) {
    manifest.activeTabId = std::move(active_tab_id);
  }
  Status written = write_json_atomic(session_folder / kManifestName, manifest, kSessionModes);
  if (!written) return make_error(written.error());
  sync_folder(session_folder);

  remove_stale_content_files(session_folder, manifest.tabs);
  return manifest;
}

}  // namespace nebri::documents
