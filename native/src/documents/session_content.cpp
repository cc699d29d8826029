#include "documents/session_content.h"

#include <map>
#include <mutex>
#include <unordered_set>

#include "lib/digest.h"
#include "lib/json_bytes.h"
#include "lib/json_writer.h"

namespace nebri::documents {
namespace {

struct EscapedSaved {
  std::shared_ptr<const std::string> raw;
  std::shared_ptr<const std::string> escaped;
};

struct EscapedTables {
  std::mutex mutex;
  std::map<std::string, std::map<std::string, EscapedSaved>> folders;
};

EscapedTables& tables() {
  static EscapedTables kept;
  return kept;
}

bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

std::shared_ptr<const std::string> escaped(const std::string& text) {
  // Sized once for the longest form (\u00XX), so the escaped text is
  // written into one block instead of being moved each time it grows.
  std::size_t specials = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Plain words are skipped whole: most of a text needs no escape.
    at = json::skip_unescaped_words(text, at);
    if (at < text.size()) specials += needs_escape(static_cast<unsigned char>(text[at]));
  }
  auto out = std::make_shared<std::string>();
  out->reserve(text.size() + specials * 5 + 2);
  json_out::append_string(*out, text);
  return out;
}

// The same text: the one kept (most often the very same bytes) or equal to it.
bool same_text(const std::shared_ptr<const std::string>& a, const std::shared_ptr<const std::string>& b) {
  return a == b || *a == *b;
}

std::shared_ptr<const std::string> escaped_saved(const std::filesystem::path& session_folder, const TabToSave& tab) {
  EscapedTables& kept = tables();
  {
    std::lock_guard lock(kept.mutex);
    auto& folder = kept.folders[session_folder.string()];
    auto found = folder.find(tab.tab.id);
    if (found != folder.end() && same_text(found->second.raw, tab.saved_text)) return found->second.escaped;
  }
  EscapedSaved fresh{tab.saved_text, escaped(*tab.saved_text)};
  std::lock_guard lock(kept.mutex);
  kept.folders[session_folder.string()][tab.tab.id] = fresh;
  return fresh.escaped;
}

}  // namespace

std::array<std::string_view, 5> ContentJson::pieces() const {
  return {R"({"text":)", *text, R"(,"savedText":)", *saved_text, "}"};
}

ContentJson content_json(const std::filesystem::path& session_folder, const TabToSave& tab) {
  ContentJson content;
  content.saved_text = escaped_saved(session_folder, tab);
  content.text = same_text(tab.text, tab.saved_text) ? content.saved_text : escaped(*tab.text);
  return content;
}

std::string content_file_name_of(const std::string& tab_id, const ContentJson& content) {
  Sha256 sha;
  sha.update(tab_id);
  sha.update(std::string_view("\0", 1));
  for (std::string_view piece : content.pieces()) sha.update(piece);
  return bytes_to_lower_hex(sha.digest()) + ".json";
}

void keep_escaped_texts_of(const std::filesystem::path& session_folder, const std::vector<std::string>& ids) {
  std::unordered_set<std::string> kept_ids(ids.begin(), ids.end());
  EscapedTables& kept = tables();
  std::lock_guard lock(kept.mutex);
  auto& folder = kept.folders[session_folder.string()];
  std::erase_if(folder, [&](const auto& entry) { return !kept_ids.count(entry.first); });
}

}  // namespace nebri::documents
