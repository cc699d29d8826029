// A tab as the page's full session save sends it: the saved tab record, with
// its texts, or, for a tab whose texts the store already holds, the record
// without texts and the ranges of them that changed since. Keys beside the
// record's own (all optional, so a plain record is the whole form):
//   revision        the page's name for the texts this save leaves stored;
//   base            {revision, textLength, savedTextLength}: the stored texts
//                   the ranges were found against (a null revision: the
//                   texts as restored at start), lengths in UTF-16 units;
//   textRange       {start, end, text, staged}: the part of `text` replaced
//                   since; a long replacing text comes ahead in parts, and
//                   `staged` names them (see stage_text_part);
//   savedTextRange  the same for `savedText`;
//   textStaged      without `base`: the key of parts sent ahead that are the
//                   whole `text`, which the record then leaves out;
//   savedTextStaged the same for `savedText`.
// Without `base` the record's texts are taken whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "documents/records.h"
#include "documents/session_text_range.h"
#include "documents/session_texts.h"
#include "lib/json_kinds.h"
#include "lib/result.h"

namespace nebri::documents {

struct SavedTabBase {
  std::optional<std::string> revision;
  std::uint64_t textLength = 0;
  std::uint64_t savedTextLength = 0;

  bool operator==(const SavedTabBase&) const = default;
};

struct SavedTabChange {
  std::optional<std::string> revision;
  std::optional<SavedTabBase> base;
  std::optional<TextRange> textRange;
  std::optional<TextRange> savedTextRange;
  std::optional<std::string> textStaged;
  std::optional<std::string> savedTextStaged;

  bool operator==(const SavedTabChange&) const = default;
};

struct SentTab {
  SavedTabState tab;
  SavedTabChange change;
};

}  // namespace nebri::documents

namespace nebri::records {

template <>
struct RecordFields<documents::TextRange> {
  using R = documents::TextRange;
  static constexpr std::string_view name = "struct TextRange";
  static constexpr std::tuple fields{
      required_field("start", &R::start),
      required_field("end", &R::end),
      required_field("text", &R::text),
      field("staged", &R::staged)
  };
};

template <>
struct RecordFields<documents::SavedTabBase> {
  using R = documents::SavedTabBase;
  static constexpr std::string_view name = "struct SavedTabBase";
  static constexpr std::tuple fields{
      field("revision", &R::revision),
      required_field("textLength", &R::textLength),
      required_field("savedTextLength", &R::savedTextLength)
  };
};

template <>
struct RecordFields<documents::SavedTabChange> {
  using R = documents::SavedTabChange;
  static constexpr std::string_view name = "struct SavedTabChange";
  static constexpr std::tuple fields{
      field("revision", &R::revision),
      field("base", &R::base),
      field("textRange", &R::textRange),
      field("savedTextRange", &R::savedTextRange),
      field("textStaged", &R::textStaged),
      field("savedTextStaged", &R::savedTextStaged)
  };
};

}  // namespace nebri::records

namespace nebri::documents {

// The `tabs` argument of the full save. A tab with `base` and a text key is
// an error: which of the two would count is not clear.
Result<std::vector<SentTab>> sent_tab_list_from_json(const json::Json& value);

// One part of a long replacing text, sent ahead of the save that names it by
// `key` so that no single call carries the whole text (the page's thread
// turns each call into JSON text, and the window's thread takes it in).
// Part 0 starts the text anew; every other part must follow the one before.
// The parts are for the next full save only (the page sends one save at a
// time, and a save that gave way leaves its parts behind).
Status stage_text_part(const std::string& key, std::uint64_t index, std::string text);
// Called by each full save when it is done: parts it did not take are stale.
void drop_staged_texts();

// The tab with its texts: as sent, or the stored texts of `session_folder`
// with the sent ranges applied. An error names the tab when the store holds
// no texts for it, holds others than the change was made from, or a range
// does not fit them; the page then sends that tab whole.
Result<TabToSave> tab_with_texts(const std::filesystem::path& session_folder, SentTab sent);

}  // namespace nebri::documents
