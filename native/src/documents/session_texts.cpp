// The session texts kept in memory, one table per session folder. Saves run
// on the command pool and restores on the event loop, so every access takes
// the lock; the texts themselves are shared and never changed once kept.
#include "documents/session_texts.h"

#include <map>
#include <mutex>
#include <unordered_set>

#include "documents/session_text_range.h"

namespace nebri::documents {
namespace {

using FolderTexts = std::map<std::string, StoredTabText>;

struct TextTables {
  std::mutex mutex;
  std::map<std::string, FolderTexts> folders;
};

TextTables& tables() {
  static TextTables kept;
  return kept;
}

// The saved text shares the text's bytes when the two are equal (a tab
// without unsaved changes).
StoredTabText stored_of(std::string text, std::string saved_text, std::optional<std::string> revision) {
  StoredTabText stored;
  stored.revision = std::move(revision);
  stored.text_units = utf16_length(text);
  bool same = saved_text == text;
  stored.text = std::make_shared<const std::string>(std::move(text));
  if (same) {
    stored.saved_text = stored.text;
    stored.saved_units = stored.text_units;
  } else {
    stored.saved_units = utf16_length(saved_text);
    stored.saved_text = std::make_shared<const std::string>(std::move(saved_text));
  }
  return stored;
}

}  // namespace

std::optional<StoredTabText> stored_tab_text(const std::filesystem::path& session_folder, const std::string& id) {
  TextTables& kept = tables();
  std::lock_guard lock(kept.mutex);
  auto folder = kept.folders.find(session_folder.string());
  if (folder == kept.folders.end()) return std::nullopt;
  auto found = folder->second.find(id);
  if (found == folder->second.end()) return std::nullopt;
  return found->second;
}

void remember_saved_texts(const std::filesystem::path& session_folder, std::vector<SavedTabState>& tabs,
                          const std::vector<std::optional<std::string>>& revisions,
                          const std::vector<std::string>& kept_ids) {
  std::vector<std::pair<std::string, StoredTabText>> saved;
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    std::optional<std::string> revision = i < revisions.size() ? revisions[i] : std::nullopt;
    saved.emplace_back(tabs[i].id, stored_of(std::move(tabs[i].text), std::move(tabs[i].savedText), std::move(revision)));
  }
  std::unordered_set<std::string> kept_set(kept_ids.begin(), kept_ids.end());
  TextTables& kept = tables();
  std::lock_guard lock(kept.mutex);
  FolderTexts& texts = kept.folders[session_folder.string()];
  for (auto& [id, stored] : saved) texts[id] = std::move(stored);
  std::erase_if(texts, [&](const auto& entry) { return !kept_set.count(entry.first); });
}

void remember_restored_texts(const std::filesystem::path& session_folder, const std::vector<SavedTabState>& tabs) {
  TextTables& kept = tables();
  std::lock_guard lock(kept.mutex);
  FolderTexts& texts = kept.folders[session_folder.string()];
  for (const auto& tab : tabs) {
    auto found = texts.find(tab.id);
    if (found == texts.end()) {
      texts.emplace(tab.id, stored_of(tab.text, tab.savedText, std::string()));
    } else if (*found->second.text != tab.text || *found->second.saved_text != tab.savedText) {
      // A page may still change the text it knew under this tab's revision:
      // neither that one nor the empty revision may name these texts.
      found->second = stored_of(tab.text, tab.savedText, std::nullopt);
    }
  }
}

}  // namespace nebri::documents
