// Reading the tabs of a full save and putting each one's texts together.
#include "documents/session_changes.h"

#include "documents/session_texts.h"
#include "lib/record_reader.h"

namespace nebri::documents {
namespace {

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
  return sent;
}

// The stored text itself when no range changed it: shared, never copied.
Result<std::shared_ptr<const std::string>> changed_text(const std::string& id, const char* which,
                                                        const std::shared_ptr<const std::string>& stored,
                                                        std::uint64_t units, const std::optional<TextRange>& range) {
  if (!range) return stored;
  auto applied = apply_text_range(*stored, units, *range);
  if (!applied) return make_error("The change of tab " + id + " does not fit its stored " + which + ": " + applied.error());
  return std::make_shared<const std::string>(std::move(applied).value());
}

std::uint64_t units_after(std::uint64_t units, const std::optional<TextRange>& range) {
  return range ? units - (range->end - range->start) + utf16_length(range->text) : units;
}

}  // namespace

Result<std::vector<SentTab>> sent_tab_list_from_json(const json::Json& value) {
  if (!value.is_array()) return make_error(json::invalid_type(value, "a sequence"));
  std::vector<SentTab> tabs;
  tabs.reserve(value.size());
  for (const auto& element : value) {
    auto sent = sent_tab_from_json(element);
    if (!sent) return make_error(sent.error());
    tabs.push_back(std::move(sent).value());
  }
  return tabs;
}

Result<TabToSave> tab_with_texts(const std::filesystem::path& session_folder, SentTab sent) {
  if (!sent.change.base) return tab_to_save(std::move(sent.tab));
  const SavedTabBase& base = *sent.change.base;
  const std::string& id = sent.tab.id;
  auto stored = stored_tab_text(session_folder, id);
  if (!stored) return make_error("The session holds no text of tab " + id + " to change.");
  if (stored->revision != base.revision.value_or("") || stored->text_units != base.textLength ||
      stored->saved_units != base.savedTextLength) {
    return make_error("The session's text of tab " + id + " is not the one this change was made from.");
  }
  auto text = changed_text(id, "text", stored->text, stored->text_units, sent.change.textRange);
  if (!text) return make_error(text.error());
  auto saved = changed_text(id, "saved text", stored->saved_text, stored->saved_units, sent.change.savedTextRange);
  if (!saved) return make_error(saved.error());
  TabToSave tab;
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
