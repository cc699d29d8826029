// The compact JSON of a tab's content file, {"text":...,"savedText":...},
// held as its pieces: named by their digest and written one after another,
// never joined. What the last save of each tab made is kept and reused while
// the user types: the escaped saved text as it is, and of the escaped text
// everything before and after the changed part, with the digest's state at
// marks along it, so a save hashes from the change on instead of from the
// start.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "documents/records.h"
#include "documents/session_texts.h"

namespace nebri::documents {

struct ContentJson {
  std::shared_ptr<const std::string> text;        // as a JSON string, quotes included
  std::shared_ptr<const std::string> saved_text;  // the same

  std::array<std::string_view, 5> pieces() const;
};

struct NamedContent {
  ContentJson json;
  std::string name;  // see content_file_name
};

// The tab's content file and its name, from what was kept of its last one
// where the texts allow; the bytes and the name are always those that
// escaping and hashing the whole texts gives.
NamedContent named_content(const std::filesystem::path& session_folder, const TabToSave& tab);

// The content file name (see content_file_name) of the pieces, hashed whole.
std::string content_file_name_of(const std::string& tab_id, const ContentJson& content);

// Only what was kept of these tabs' content stays kept.
void keep_escaped_texts_of(const std::filesystem::path& session_folder, const std::vector<std::string>& ids);

}  // namespace nebri::documents
