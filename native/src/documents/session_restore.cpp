// Rebuilds the session's tabs from the manifest's entries and their content
// files, and brings back the texts that a damaged manifest left unnamed.
#include <algorithm>
#include <unordered_set>

#include "documents/data_folders.h"
#include "lib/json_files.h"
#include "lib/paths.h"
#include "documents/session_store.h"
#include "documents/session_texts.h"

namespace nebri::documents {
namespace {

// Only a bare name inside tabs/ is ever read.
bool is_plain_file_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         !has_nul(name);
}

std::optional<SavedTabContent> read_content(const std::filesystem::path& session_folder,
                                            const std::string& name) {
  if (!is_plain_file_name(name)) return std::nullopt;
  // A content file is always one the store wrote: a link in its place is
  // never followed out of tabs/.
  return read_json_file(session_folder / "tabs" / name, take_saved_tab_content, Links::Refuse);
}

SavedTabState tab_of(const SavedTabMetadata& entry, SavedTabContent content) {
  SavedTabState tab;
  copy_shared_tab_fields(entry, tab);
  tab.text = std::move(content.text);
  tab.savedText = std::move(content.savedText);
  return tab;
}

// `base`, or `base-2`, `base-3`, ... : the first that no tab has yet.
std::string unused_id(const std::string& base, std::unordered_set<std::string>& ids) {
  std::string id = base;
  for (int number = 2; ids.count(id); ++number) id = base + "-" + std::to_string(number);
  ids.insert(id);
  return id;
}

// An untitled tab for a text without its entry; the file keeps its name.
SavedTabMetadata recovered_entry(const std::string& content_file, std::unordered_set<std::string>& ids) {
  SavedTabMetadata entry;
  entry.id = unused_id("recovered-" + content_file.substr(0, 16), ids);
  entry.title = kRecoveredTabTitle;
  entry.contentFile = content_file;
  entry.lineEnding = entry.savedLineEnding = "\n";
  entry.encoding = entry.savedEncoding = "utf-8";
  return entry;
}

bool holds_text(const std::vector<SavedTabState>& tabs, const SavedTabContent& content) {
  return std::any_of(tabs.begin(), tabs.end(), [&](const SavedTabState& tab) {
    return tab.text == content.text && tab.savedText == content.savedText;
  });
}

}  // namespace

std::optional<RestoredSession> restore_session(const std::filesystem::path& session_folder) {
  auto loaded = load_manifest(session_folder);
  if (!loaded) return std::nullopt;
  std::vector<std::string> recovery = recovery_list(session_folder);
  if (!loaded->manifest && recovery.empty()) return std::nullopt;

  SavedSessionManifest stored = loaded->manifest.value_or(SavedSessionManifest{});
  RestoredSession session;
  session.manifest.openPaths = stored.openPaths;
  session.manifest.activePath = stored.activePath;
  std::unordered_set<std::string> ids;
  std::unordered_set<std::string> named;
  bool changed = !loaded->manifest.has_value();
  for (const auto& stored_entry : stored.tabs) {
    named.insert(stored_entry.contentFile);
    auto content = read_content(session_folder, stored_entry.contentFile);
    if (!content) {
      changed = true;
      continue;
    }
    SavedTabMetadata entry = stored_entry;
    // Two tabs of one id would share one record on the page: the second
    // keeps its own text under an id of its own.
    entry.id = unused_id(stored_entry.id, ids);
    changed = changed || entry.id != stored_entry.id;
    session.tabs.push_back(tab_of(entry, std::move(content).value()));
    session.manifest.tabs.push_back(std::move(entry));
  }
  for (const auto& name : recovery) {
    if (named.count(name)) continue;
    auto content = read_content(session_folder, name);
    if (!content || holds_text(session.tabs, *content)) continue;
    SavedTabMetadata entry = recovered_entry(name, ids);
    session.tabs.push_back(tab_of(entry, std::move(content).value()));
    session.manifest.tabs.push_back(std::move(entry));
    changed = true;
  }
  if (stored.activeTabId && ids.count(*stored.activeTabId)) session.manifest.activeTabId = stored.activeTabId;

  // The store names what the page now shows, so that its next save finds
  // every tab it sends in the tab order.
  // The page's next saves may send only what changed in these texts.
  remember_restored_texts(session_folder, session.tabs);
  if (changed) {
    Status written = write_json_atomic(session_folder / kManifestName, session.manifest,
                                       AtomicWriteModes{kSessionFileMode, kSessionFolderMode});
    if (!written) return session;
    sync_folder(session_folder);
  }
  forget_recovery_list(session_folder);
  return session;
}

}  // namespace nebri::documents
