// Rebuilds the session's tabs from the manifest's entries and their
// content files.
#include "documents/json_files.h"
#include "documents/paths.h"
#include "documents/session_store.h"

namespace nebri::documents {
namespace {

// Only a bare name inside tabs/ is ever read.
bool is_plain_file_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         !has_nul(name);
}

SavedTabState tab_of(const SavedTabMetadata& entry, SavedTabContent content) {
  SavedTabState tab;
  tab.id = entry.id;
  tab.path = entry.path;
  tab.title = entry.title;
  tab.text = std::move(content.text);
  tab.savedText = std::move(content.savedText);
  tab.lineEnding = entry.lineEnding;
  tab.savedLineEnding = entry.savedLineEnding;
  tab.encoding = entry.encoding;
  tab.savedEncoding = entry.savedEncoding;
  tab.lightweightMode = entry.lightweightMode;
  tab.scrollTop = entry.scrollTop;
  tab.scrollLeft = entry.scrollLeft;
  tab.selectionStart = entry.selectionStart;
  tab.selectionEnd = entry.selectionEnd;
  tab.diskFingerprint = entry.diskFingerprint;
  return tab;
}

}  // namespace

std::vector<SavedTabState> restore_session_tabs(const std::filesystem::path& session_folder,
                                                const std::vector<SavedTabMetadata>& entries) {
  std::vector<SavedTabState> tabs;
  for (const auto& entry : entries) {
    if (!is_plain_file_name(entry.contentFile)) continue;
    auto content = read_json_file(session_folder / "tabs" / entry.contentFile,
                                  saved_tab_content_from_json);
    if (!content) continue;
    tabs.push_back(tab_of(entry, std::move(content).value()));
  }
  return tabs;
}

}  // namespace nebri::documents
