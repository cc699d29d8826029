// The compact JSON of a tab's content file, {"text":...,"savedText":...},
// held as its pieces: named by their digest and written one after another,
// never joined. The escaped saved text is kept for each tab and reused while
// it does not change, as it does not while the user types.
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

ContentJson content_json(const std::filesystem::path& session_folder, const TabToSave& tab);

// The content file name (see content_file_name) of the pieces.
std::string content_file_name_of(const std::string& tab_id, const ContentJson& content);

// Only the escaped saved texts of these tabs stay kept.
void keep_escaped_texts_of(const std::filesystem::path& session_folder, const std::vector<std::string>& ids);

}  // namespace nebri::documents
