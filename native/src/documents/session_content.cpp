#include "documents/session_content.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <unordered_set>

#include "lib/digest.h"
#include "lib/json_bytes.h"
#include "lib/json_writer.h"
#include "lib/utf8.h"

namespace nebri::documents {
namespace {

constexpr std::string_view kTextHead = R"({"text":)";
constexpr std::string_view kSavedHead = R"(,"savedText":)";
constexpr std::string_view kTail = "}";

// Marks lie about this far apart in the text: a change costs the scan of one
// such stretch to find its place in the escaped text, and the digest resumes
// from the last mark before it.
constexpr std::size_t kMarkSpacing = 64 * 1024;
// A stretch without marks longer than this (left by many small insertions)
// gets marks anew.
constexpr std::size_t kLongestStretch = 4 * kMarkSpacing;

// A place in a text: its byte offset, the offset of the same place in the
// escaped text (opening quote included), and the digest's state after the
// content file's bytes up to there, when known.
struct Mark {
  std::size_t raw = 0;
  std::size_t escaped = 0;
  std::shared_ptr<const Sha256> state;
};

// A tab's text as the last save escaped it.
struct EscapedText {
  std::shared_ptr<const std::string> raw;
  std::shared_ptr<const std::string> escaped;
  std::vector<Mark> marks;                // ascending; the first at the start
  std::shared_ptr<const Sha256> after;    // the state after the whole escaped text
};

struct KeptContent {
  std::optional<EscapedText> text;  // absent for a text that was not valid UTF-8
  std::shared_ptr<const std::string> saved_raw;
  std::shared_ptr<const std::string> saved_escaped;
  std::string name;  // of text and saved_raw together
};

struct ContentTables {
  std::mutex mutex;
  std::map<std::string, std::map<std::string, KeptContent>> folders;
};

ContentTables& tables() {
  static ContentTables kept;
  return kept;
}

bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// The bytes an escape adds to a byte that needs one: \", \\, \b, \t, \n, \f
// and \r take two, the other control characters six (\u00XX).
std::size_t escape_growth(unsigned char c) {
  switch (c) {
    case '"': case '\\': case '\b': case '\t': case '\n': case '\f': case '\r': return 1;
    default: return 5;
  }
}

std::size_t escaped_size(std::string_view raw) {
  std::size_t size = raw.size();
  for (std::size_t at = 0; at < raw.size(); ++at) {
    // Plain words are skipped whole: most of a text needs no escape.
    at = json::skip_unescaped_words(raw, at);
    if (at == raw.size()) break;
    auto c = static_cast<unsigned char>(raw[at]);
    if (needs_escape(c)) size += escape_growth(c);
  }
  return size;
}

// The same text: the one kept (most often the very same bytes) or equal to it.
bool same_text(const std::shared_ptr<const std::string>& a, const std::shared_ptr<const std::string>& b) {
  return a == b || *a == *b;
}

// The same text as the kept one; of a text that a range made from the kept
// one, only the part the range replaced is compared.
bool same_as_kept_text(const std::shared_ptr<const std::string>& kept, const std::shared_ptr<const std::string>& raw,
                       const std::optional<TextChange>& change) {
  if (!change || change->from != kept) return same_text(kept, raw);
  if (kept->size() != raw->size()) return false;
  const std::size_t middle = kept->size() - change->kept_head - change->kept_tail;
  return std::string_view(*kept).substr(change->kept_head, middle) ==
         std::string_view(*raw).substr(change->kept_head, middle);
}

std::size_t common_prefix(std::string_view a, std::string_view b) {
  constexpr std::size_t kChunk = 4096;
  const std::size_t limit = std::min(a.size(), b.size());
  std::size_t at = 0;
  while (at + kChunk <= limit && std::memcmp(a.data() + at, b.data() + at, kChunk) == 0) at += kChunk;
  while (at < limit && a[at] == b[at]) ++at;
  return at;
}

std::size_t common_suffix(std::string_view a, std::string_view b, std::size_t limit) {
  constexpr std::size_t kChunk = 4096;
  std::size_t length = 0;
  while (length + kChunk <= limit &&
         std::memcmp(a.data() + a.size() - length - kChunk, b.data() + b.size() - length - kChunk, kChunk) == 0) {
    length += kChunk;
  }
  while (length < limit && a[a.size() - 1 - length] == b[b.size() - 1 - length]) ++length;
  return length;
}

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Escapes `raw` onto `out`, with a mark every kMarkSpacing bytes after
// `raw_at` (the offset of `raw` in its text).
void escape_marked(std::string& out, std::vector<Mark>& marks, std::string_view raw, std::size_t raw_at) {
  for (std::size_t at = 0; at < raw.size(); at += kMarkSpacing) {
    if (at > 0) marks.push_back(Mark{raw_at + at, out.size(), nullptr});
    json_out::append_string_contents(out, raw.substr(at, kMarkSpacing));
  }
}

// The offset in the escaped text of byte `raw` of the text.
std::size_t escaped_offset(const EscapedText& text, std::size_t raw) {
  auto after = std::upper_bound(text.marks.begin(), text.marks.end(), raw,
                                [](std::size_t value, const Mark& mark) { return value < mark.raw; });
  const Mark& mark = *std::prev(after);
  return mark.escaped + escaped_size(std::string_view(*text.raw).substr(mark.raw, raw - mark.raw));
}

EscapedText escaped_whole(std::shared_ptr<const std::string> raw) {
  EscapedText text;
  auto escaped = std::make_shared<std::string>();
  // Sized once, so the escaped text is written into one block instead of
  // being moved each time it grows.
  escaped->reserve(escaped_size(*raw) + 2);
  escaped->push_back('"');
  text.marks.push_back(Mark{0, 1, nullptr});
  escape_marked(*escaped, text.marks, *raw, 0);
  escaped->push_back('"');
  text.escaped = std::move(escaped);
  text.raw = std::move(raw);
  return text;
}

// Fills long stretches without marks, so that finding a place never scans
// far.
void mark_long_stretches(EscapedText& text) {
  std::vector<Mark> marks;
  marks.reserve(text.marks.size());
  const std::string_view raw(*text.raw);
  for (std::size_t i = 0; i < text.marks.size(); ++i) {
    marks.push_back(std::move(text.marks[i]));
    std::size_t end = i + 1 < text.marks.size() ? text.marks[i + 1].raw : raw.size();
    Mark at = marks.back();
    at.state.reset();
    while (end - at.raw > kLongestStretch) {
      at.escaped += escaped_size(raw.substr(at.raw, kMarkSpacing));
      at.raw += kMarkSpacing;
      marks.push_back(at);
    }
  }
  text.marks = std::move(marks);
}

// The bytes at the start and at the end that `before` and `after` share,
// both on character boundaries: given by the range that made `after` from
// `before`, or found by comparing the two.
std::pair<std::size_t, std::size_t> shared_ends(std::string_view before, std::string_view after,
                                                const std::shared_ptr<const std::string>& old_raw,
                                                const std::optional<TextChange>& change) {
  if (change && change->from == old_raw) return {change->kept_head, change->kept_tail};
  std::size_t prefix = common_prefix(before, after);
  // Both ends on character boundaries, so the new part is whole characters.
  while (prefix > 0 && prefix < after.size() && is_continuation(static_cast<unsigned char>(after[prefix]))) --prefix;
  std::size_t suffix = common_suffix(before, after, std::min(before.size(), after.size()) - prefix);
  while (suffix > 0 && is_continuation(static_cast<unsigned char>(after[after.size() - suffix]))) --suffix;
  return {prefix, suffix};
}

// `raw` as an edit of the kept text `old`: the common start and end are
// taken from the old escaped text, only the part between is escaped anew.
// Absent when that part is not valid UTF-8 (the whole text then goes
// through the writer's own repair).
std::optional<EscapedText> escaped_edit(const EscapedText& old, std::shared_ptr<const std::string> raw,
                                        const std::optional<TextChange>& change) {
  const std::string_view before(*old.raw);
  const std::string_view after(*raw);
  const auto [prefix, suffix] = shared_ends(before, after, old.raw, change);
  const std::string_view middle = after.substr(prefix, after.size() - suffix - prefix);
  if (!is_valid_utf8(middle)) return std::nullopt;

  const std::size_t head = escaped_offset(old, prefix);
  const std::size_t tail = escaped_offset(old, before.size() - suffix);
  const std::string_view old_escaped(*old.escaped);
  EscapedText text;
  auto escaped = std::make_shared<std::string>();
  escaped->reserve(head + escaped_size(middle) + (old_escaped.size() - tail));
  escaped->append(old_escaped.substr(0, head));
  // The marks before the change keep their digest states: the bytes before
  // them did not change.
  for (const Mark& mark : old.marks) {
    if (mark.raw <= prefix) text.marks.push_back(mark);
  }
  escape_marked(*escaped, text.marks, middle, prefix);
  const std::size_t middle_end = escaped->size();
  escaped->append(old_escaped.substr(tail));
  // The marks after it move with the text; their states are made anew.
  const std::size_t old_suffix_start = before.size() - suffix;
  for (const Mark& mark : old.marks) {
    if (mark.raw < old_suffix_start) continue;
    Mark moved{mark.raw - old_suffix_start + prefix + middle.size(), mark.escaped - tail + middle_end, nullptr};
    if (moved.raw > text.marks.back().raw) text.marks.push_back(std::move(moved));
  }
  text.escaped = std::move(escaped);
  text.raw = std::move(raw);
  mark_long_stretches(text);
  return text;
}

// Hashes the escaped text from its last mark with a state on, giving every
// later mark its state; `after` ends up past the whole escaped text.
void hash_marks(const std::string& tab_id, EscapedText& text) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.marks.size(); ++i) {
    if (text.marks[i].state) from = i;
  }
  std::optional<Sha256> sha;
  std::size_t at = 0;
  if (text.marks[from].state) {
    sha.emplace(*text.marks[from].state);
    at = text.marks[from].escaped;
  } else {
    sha.emplace();
    sha->update(tab_id);
    sha->update(std::string_view("\0", 1));
    sha->update(kTextHead);
  }
  const std::string_view escaped(*text.escaped);
  for (std::size_t i = from; i < text.marks.size(); ++i) {
    Mark& mark = text.marks[i];
    sha->update(escaped.substr(at, mark.escaped - at));
    at = mark.escaped;
    if (!mark.state) mark.state = std::make_shared<const Sha256>(*sha);
  }
  sha->update(escaped.substr(at));
  text.after = std::make_shared<const Sha256>(*sha);
}

// The text's escaped form, reused or edited from the kept one where it can be.
std::optional<EscapedText> escaped_text(const std::string& tab_id, const std::shared_ptr<const std::string>& raw,
                                        const std::optional<EscapedText>& kept, const std::optional<TextChange>& change) {
  if (kept && kept->raw == raw) return kept;
  std::optional<EscapedText> text;
  if (kept) text = escaped_edit(*kept, raw, change);
  if (!text) {
    // Text that is not valid UTF-8 is written with the writer's repair, and
    // nothing of it is kept to build on.
    if (!is_valid_utf8(*raw)) return std::nullopt;
    text = escaped_whole(raw);
  }
  hash_marks(tab_id, *text);
  return text;
}

std::shared_ptr<const std::string> json_string(const std::string& raw) {
  auto out = std::make_shared<std::string>();
  json_out::append_string(*out, raw);
  return out;
}

std::string finish_name(Sha256 sha, const ContentJson& json) {
  sha.update(kSavedHead);
  sha.update(*json.saved_text);
  sha.update(kTail);
  return bytes_to_lower_hex(sha.digest()) + ".json";
}

}  // namespace

std::array<std::string_view, 5> ContentJson::pieces() const {
  return {kTextHead, *text, kSavedHead, *saved_text, kTail};
}

NamedContent named_content(const std::filesystem::path& session_folder, const TabToSave& tab) {
  const std::string& id = tab.tab.id;
  KeptContent kept;
  {
    ContentTables& tables_now = tables();
    std::lock_guard lock(tables_now.mutex);
    auto& folder = tables_now.folders[session_folder.string()];
    if (auto found = folder.find(id); found != folder.end()) kept = found->second;
  }
  const bool same_saved = kept.saved_raw && same_text(kept.saved_raw, tab.saved_text);
  const bool same_as_kept = same_saved && kept.text && same_as_kept_text(kept.text->raw, tab.text, tab.text_change);

  KeptContent fresh;
  NamedContent content;
  fresh.text = escaped_text(id, tab.text, kept.text, tab.text_change);
  content.json.text = fresh.text ? fresh.text->escaped : json_string(*tab.text);
  fresh.saved_raw = tab.saved_text;
  if (same_saved) {
    fresh.saved_escaped = kept.saved_escaped;
  } else if (same_text(tab.saved_text, tab.text)) {
    fresh.saved_escaped = content.json.text;
  } else {
    fresh.saved_escaped = json_string(*tab.saved_text);
  }
  content.json.saved_text = fresh.saved_escaped;
  if (same_as_kept) {
    fresh.name = kept.name;
  } else if (fresh.text) {
    fresh.name = finish_name(*fresh.text->after, content.json);
  } else {
    fresh.name = content_file_name_of(id, content.json);
  }
  content.name = fresh.name;

  ContentTables& tables_now = tables();
  std::lock_guard lock(tables_now.mutex);
  tables_now.folders[session_folder.string()][id] = std::move(fresh);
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
  ContentTables& kept = tables();
  std::lock_guard lock(kept.mutex);
  auto& folder = kept.folders[session_folder.string()];
  std::erase_if(folder, [&](const auto& entry) { return !kept_ids.count(entry.first); });
}

}  // namespace nebri::documents
