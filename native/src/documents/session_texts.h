// The texts the session store last saved or restored for each tab, kept in
// memory so that a save may send only the range of a text that changed. Each
// is named by the revision the page gave it; the empty revision names the
// text as the store gave it back at start.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "documents/records.h"

namespace nebri::documents {

struct StoredTabText {
  // Absent: a text that no change can be made from (saved without a name,
  // or restored unlike the one kept before).
  std::optional<std::string> revision;
  std::shared_ptr<const std::string> text;
  std::shared_ptr<const std::string> saved_text;
  std::uint64_t text_units = 0;
  std::uint64_t saved_units = 0;
};

std::optional<StoredTabText> stored_tab_text(const std::filesystem::path& session_folder, const std::string& id);

// Where a text made from a kept one by a replaced range differs from it: the
// first `kept_head` bytes and the last `kept_tail` bytes of both are the same.
struct TextChange {
  std::shared_ptr<const std::string> from;
  std::size_t kept_head = 0;
  std::size_t kept_tail = 0;
};

// A tab of a full save: its record, whose `text` and `savedText` stay empty,
// and its texts, shared (never copied) with the kept texts they were made
// from and with each other when equal. The lengths in UTF-16 units are given
// where they are known already, and so is where the text changed.
struct TabToSave {
  SavedTabState tab;
  std::shared_ptr<const std::string> text;
  std::shared_ptr<const std::string> saved_text;
  std::optional<std::uint64_t> text_units;
  std::optional<std::uint64_t> saved_units;
  std::optional<TextChange> text_change;
};

// The tab with its texts moved out of the record.
TabToSave tab_to_save(SavedTabState tab);

// After a save: the written tabs' texts under the revisions at the same
// positions, and only the tabs of `kept_ids` stay known.
void remember_saved_texts(const std::filesystem::path& session_folder, const std::vector<TabToSave>& tabs,
                          const std::vector<std::optional<std::string>>& revisions,
                          const std::vector<std::string>& kept_ids);

// After a restore: a tab not known yet is known by its restored texts; one
// known with other texts can no longer be changed by range (the page that
// restored it then sends it whole).
void remember_restored_texts(const std::filesystem::path& session_folder, const std::vector<SavedTabState>& tabs);

}  // namespace nebri::documents
