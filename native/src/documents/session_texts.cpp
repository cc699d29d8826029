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

// A text's length: given, or the kept one's when it is the same text, or counted.
std::uint64_t units_of(const std::shared_ptr<const std::string>& text, std::optional<std::uint64_t> given,
                       const StoredTabText* kept) {
  if (given) return *given;
  if (kept && kept->text == text) return kept->text_units;
  if (kept && kept->saved_text == text) return kept->saved_units;
  return utf16_length(*text);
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

TabToSave tab_to_save(SavedTabState tab) {
  TabToSave save;
  bool same = tab.savedText == tab.text;
  save.text = std::make_shared<const std::string>(std::move(tab.text));
  save.saved_text = same ? save.text : std::make_shared<const std::string>(std::move(tab.savedText));
  tab.text.clear();
  tab.savedText.clear();
  save.tab = std::move(tab);
  return save;
}

void remember_saved_texts(const std::filesystem::path& session_folder, const std::vector<TabToSave>& tabs,
                          const std::vector<std::optional<std::string>>& revisions,
                          const std::vector<std::string>& kept_ids) {
  std::unordered_set<std::string> kept_set(kept_ids.begin(), kept_ids.end());
  TextTables& kept = tables();
  std::lock_guard lock(kept.mutex);
  FolderTexts& texts = kept.folders[session_folder.string()];
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    const TabToSave& tab = tabs[i];
    auto before = texts.find(tab.tab.id);
    const StoredTabText* known = before == texts.end() ? nullptr : &before->second;
    StoredTabText stored;
    stored.revision = i < revisions.size() ? revisions[i] : std::nullopt;
    stored.text_units = units_of(tab.text, tab.text_units, known);
    stored.saved_units = units_of(tab.saved_text, tab.saved_units, known);
    stored.text = tab.text;
    stored.saved_text = tab.saved_text;
    texts[tab.tab.id] = std::move(stored);
  }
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
