// Reading the tabs of a full save and putting each one's texts together.
#include "documents/session_changes.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include "documents/session_texts.h"
#include "lib/record_reader.h"
#include "lib/utf8.h"

namespace nebri::documents {
namespace {

// Far more than the long texts of one save; the full save that follows the
// parts drops whatever it did not take.
constexpr std::size_t kStagedTextsKept = 64;

struct StagedText {
  std::string key;
  std::uint64_t parts = 0;
  std::string text;
};

struct StagedTexts {
  std::mutex mutex;
  std::deque<StagedText> texts;
};

StagedTexts& staged_texts() {
  static StagedTexts staged;
  return staged;
}

std::optional<std::string> take_staged_text(const std::string& key) {
  StagedTexts& staged = staged_texts();
  std::lock_guard lock(staged.mutex);
  for (auto it = staged.texts.begin(); it != staged.texts.end(); ++it) {
    if (it->key != key) continue;
    std::string text = std::move(it->text);
    staged.texts.erase(it);
    return text;
  }
  return std::nullopt;
}

// The text that came ahead in parts under `key`, taken out of the table.
Status take_staged_into(const std::string& id, const std::string& key, std::string& text) {
  auto staged = take_staged_text(key);
  if (!staged) return make_error("The session holds no staged text " + key + " for tab " + id + ".");
  // Parts cut between the halves of a character would join to bytes that
  // are not text.
  if (!is_valid_utf8(*staged)) return make_error("The staged text " + key + " is not valid UTF-8.");
  text = std::move(*staged);
  return ok_status();
}

// A range whose text came ahead in parts gets it back.
Status with_staged_text(const std::string& id, std::optional<TextRange>& range) {
  if (!range || !range->staged) return ok_status();
  if (!range->text.empty()) return make_error("A range of tab " + id + " has both a text and staged parts.");
  Status taken = take_staged_into(id, *range->staged, range->text);
  range->staged.reset();
  return taken;
}

// A tab sent whole whose texts came ahead in parts gets them back.
Status with_staged_texts(SentTab& sent) {
  const std::string& id = sent.tab.id;
  if (sent.change.textStaged) {
    if (Status taken = take_staged_into(id, *sent.change.textStaged, sent.tab.text); !taken) return taken;
  }
  if (sent.change.savedTextStaged && sent.change.savedTextStaged == sent.change.textStaged) {
    // A tab without unsaved changes sends its one text once.
    sent.tab.savedText = sent.tab.text;
  } else if (sent.change.savedTextStaged) {
    if (Status taken = take_staged_into(id, *sent.change.savedTextStaged, sent.tab.savedText); !taken) return taken;
  }
  return ok_status();
}

Result<SentTab> sent_tab_from_json(const json::Json& value) {
  SentTab sent;
  Status read = records::read_value(value, sent.tab);
  if (!read) return make_error(read.error());
  // The positional form is the plain record.
  if (!value.is_object()) return sent;
  Status changed = records::read_value(value, sent.change);
  if (!changed) return make_error(changed.error());
  if (sent.change.base && (value.contains("text") || value.contains("savedText"))) {
    return make_error("a tab sent with `base` carries no `text` or `savedText`");
  }
  if (sent.change.base && (sent.change.textStaged || sent.change.savedTextStaged)) {
    return make_error("a tab sent with `base` has its texts changed by ranges, not staged whole");
  }
  if ((sent.change.textStaged && value.contains("text")) || (sent.change.savedTextStaged && value.contains("savedText"))) {
    return make_error("a tab sends each text either in the record or staged");
  }
  return sent;
}

// The stored text itself when no range changed it: shared, never copied.
// `change` learns where a range changed it.
Result<std::shared_ptr<const std::string>> changed_text(const std::string& id, const char* which,
                                                        const std::shared_ptr<const std::string>& stored,
                                                        std::uint64_t units, const std::optional<TextRange>& range,
                                                        std::optional<TextChange>* change = nullptr) {
  if (!range) return stored;
  auto replaced = replace_text_range(*stored, units, *range);
  if (!replaced) return make_error("The change of tab " + id + " does not fit its stored " + which + ": " + replaced.error());
  if (change) *change = TextChange{stored, replaced->kept_head, replaced->kept_tail};
  return std::make_shared<const std::string>(std::move(replaced->text));
}

std::uint64_t units_after(std::uint64_t units, const std::optional<TextRange>& range) {
  return range ? units - (range->end - range->start) + utf16_length(range->text) : units;
}

}  // namespace

Result<std::vector<SentTab>> sent_tab_list_from_json(const json::Json& value) {
  return json::as_list<SentTab>(value, sent_tab_from_json);
}

void drop_staged_texts() {
  StagedTexts& staged = staged_texts();
  std::lock_guard lock(staged.mutex);
  staged.texts.clear();
}

Status stage_text_part(const std::string& key, std::uint64_t index, std::string text) {
  StagedTexts& staged = staged_texts();
  std::lock_guard lock(staged.mutex);
  auto found = std::find_if(staged.texts.begin(), staged.texts.end(),
                            [&](const StagedText& one) { return one.key == key; });
  if (index == 0) {
    if (found != staged.texts.end()) staged.texts.erase(found);
    staged.texts.push_back(StagedText{key, 1, std::move(text)});
    while (staged.texts.size() > kStagedTextsKept) staged.texts.pop_front();
    return ok_status();
  }
  if (found == staged.texts.end() || found->parts != index) {
    return make_error("Part " + std::to_string(index) + " of staged text " + key + " does not follow the parts before it.");
  }
  found->text += text;
  found->parts += 1;
  return ok_status();
}

Result<TabToSave> tab_with_texts(const std::filesystem::path& session_folder, SentTab sent) {
  if (!sent.change.base) {
    if (Status staged = with_staged_texts(sent); !staged) return make_error(staged.error());
    return tab_to_save(std::move(sent.tab));
  }
  const SavedTabBase& base = *sent.change.base;
  const std::string& id = sent.tab.id;
  auto stored = stored_tab_text(session_folder, id);
  if (!stored) return make_error("The session holds no text of tab " + id + " to change.");
  if (stored->revision != base.revision.value_or("") || stored->text_units != base.textLength ||
      stored->saved_units != base.savedTextLength) {
    return make_error("The session's text of tab " + id + " is not the one this change was made from.");
  }
  if (Status staged = with_staged_text(id, sent.change.textRange); !staged) return make_error(staged.error());
  if (Status staged = with_staged_text(id, sent.change.savedTextRange); !staged) return make_error(staged.error());
  TabToSave tab;
  auto text = changed_text(id, "text", stored->text, stored->text_units, sent.change.textRange, &tab.text_change);
  if (!text) return make_error(text.error());
  auto saved = changed_text(id, "saved text", stored->saved_text, stored->saved_units, sent.change.savedTextRange);
  if (!saved) return make_error(saved.error());
  tab.text = std::move(text).value();
  tab.saved_text = std::move(saved).value();
  // Texts that became equal (a save to disk) are kept once.
  if (tab.saved_text != tab.text && *tab.saved_text == *tab.text) tab.saved_text = tab.text;
  tab.text_units = units_after(stored->text_units, sent.change.textRange);
  tab.saved_units = units_after(stored->saved_units, sent.change.savedTextRange);
  tab.tab = std::move(sent.tab);
  return tab;
}

}  // namespace nebri::documents
