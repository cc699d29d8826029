// The content files of successive saves of one tab, built from what the save
// before kept (escaped text, digest states along it): each must equal the
// content file escaped and hashed whole.
#include <string>
#include <vector>

#include "documents/session_content.h"
#include "documents/session_store.h"
#include "documents_test_support.h"
#include "lib/json_writer.h"

namespace nebri::documents {
namespace {

std::string fresh_json(const std::string& text, const std::string& saved) {
  std::string json = R"({"text":)";
  json_out::append_string(json, text);
  json += R"(,"savedText":)";
  json_out::append_string(json, saved);
  json += '}';
  return json;
}

std::string joined(const NamedContent& content) {
  std::string json;
  for (std::string_view piece : content.json.pieces()) json += piece;
  return json;
}

TabToSave tab_of(const std::string& id, std::string text, std::string saved) {
  SavedTabState state;
  state.id = id;
  state.text = std::move(text);
  state.savedText = std::move(saved);
  return tab_to_save(std::move(state));
}

// A text of several mark stretches with every kind of byte a JSON string
// escapes or carries: quotes, backslashes, line breaks, tabs, other control
// characters, and characters of two, three and four bytes.
std::string mixed_text(std::size_t at_least) {
  const std::string line = "x = \"a\\b\"\t// caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \x01\x1F end\r\n";
  std::string text;
  for (int i = 0; text.size() < at_least; ++i) text += std::to_string(i) + line;
  return text;
}

struct Edit {
  const char* name;
  std::size_t at;      // byte offset; past the end means the end
  std::size_t erase;   // bytes taken away from there
  std::string insert;
};

// Moves an offset back to the start of its character, so edits keep the
// text valid UTF-8.
std::size_t char_start(const std::string& text, std::size_t at) {
  at = std::min(at, text.size());
  while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

class SessionContentReuse : public testing::TempHomeTest {};

TEST_F(SessionContentReuse, EachSaveEqualsTheWholeComputation) {
  const std::string saved = mixed_text(600 * 1024);
  const std::size_t mark = 64 * 1024;
  const std::vector<Edit> edits = {
      {"first save of the tab", 0, 0, ""},
      {"a key at the start", 0, 0, "k"},
      {"a key in the middle", 300 * 1024, 0, "m"},
      {"a key at the end", std::string::npos, 0, "e"},
      {"a quote typed", 200 * 1024, 0, "\""},
      {"a line break typed", 100 * 1024, 0, "\n"},
      {"a control character typed", 50 * 1024, 0, "\x02"},
      {"a four-byte character typed", 400 * 1024, 0, "\xF0\x9F\x8E\x89"},
      {"a three-byte character replaces a two-byte one", 0, 0, ""},  // filled in below
      {"backspace at the end", std::string::npos, 1, ""},
      {"a deletion across several marks", 3 * mark + 17, 4 * mark, ""},
      {"a paste longer than a mark stretch", 2 * mark + 5, 0, mixed_text(3 * mark)},
      {"a deletion at the very start", 0, 1000, ""},
      {"a key exactly on a mark", 5 * mark, 0, "z"},
      {"the same text again", 0, 0, ""},
      {"everything replaced", 0, std::string::npos, "short"},
      {"empty", 0, std::string::npos, ""},
      {"filled again", 0, 0, mixed_text(200 * 1024)},
  };
  const std::string id = "tab-1";
  std::string text = saved;
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const Edit& edit = edits[i];
    if (std::string(edit.name) == "a three-byte character replaces a two-byte one") {
      // "é" (C3 A9) and "ẽ" (E1 BA BD) share no byte; "é" and "è" (C3 A8)
      // share their first, so the common start ends inside a character.
      std::size_t found = text.find("\xC3\xA9", 250 * 1024);
      text.replace(found, 2, "\xC3\xA8");
    } else {
      std::size_t at = char_start(text, edit.at);
      std::size_t end = edit.erase == std::string::npos ? text.size() : char_start(text, at + edit.erase);
      text.replace(at, end - at, edit.insert);
    }
    for (const std::string& saved_now : {saved, text}) {
      NamedContent content = named_content(session_dir(), tab_of(id, text, saved_now));
      const std::string expected = fresh_json(text, saved_now);
      ASSERT_EQ(joined(content), expected) << edit.name;
      EXPECT_EQ(content.name, content_file_name(id, expected)) << edit.name;
    }
  }
}

TEST_F(SessionContentReuse, TypingAtEveryPlaceOfAShortMixedText) {
  // Each character boundary of a short text, typed at one after another, so
  // the changed part meets every kind of byte at both of its ends.
  std::string text = "a\"\\\n\t\x01\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";
  const std::string id = "tab-2";
  for (std::size_t at = 0; at <= text.size(); ++at) {
    if (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
    for (const std::string& typed : {std::string("q"), std::string("\""), std::string("\xC3\xA8")}) {
      std::string edited = text;
      edited.insert(at, typed);
      NamedContent content = named_content(session_dir(), tab_of(id, edited, text));
      const std::string expected = fresh_json(edited, text);
      ASSERT_EQ(joined(content), expected) << "at " << at << " typed " << typed;
      EXPECT_EQ(content.name, content_file_name(id, expected)) << "at " << at;
    }
  }
}

// A text made by a range comes with where it changed: those ends are taken
// as they are, also when they are shorter than the ends the texts share (a
// key typed beside the same character), and ends said of another text than
// the one kept are not taken at all.
TEST_F(SessionContentReuse, TheChangeARangeMadeGivesTheSameFile) {
  struct RangeEdit {
    const char* name;
    std::size_t at;
    std::size_t erase;
    std::string insert;
    bool from_kept = true;  // false: the change is said of another text
  };
  const std::size_t mark = 64 * 1024;
  const std::vector<RangeEdit> edits = {
      {"a key in the middle", 150 * 1024, 0, "m"},
      {"the character before typed again", 150 * 1024 + 1, 0, "m"},
      {"a quote typed beside a quote", 0, 0, ""},  // filled in below
      {"backspace at the end", std::string::npos, 1, ""},
      {"a paste across marks", 2 * mark + 3, 3 * mark, mixed_text(70 * 1024)},
      {"a four-byte character at the start", 0, 0, "\xF0\x9F\x8E\x89"},
      {"said of another text", 100 * 1024, 0, "o", false},
      {"a character overwritten", 120 * 1024, 1, "Q"},
      {"a part replaced by the same bytes", 0, 0, ""},  // filled in below
      {"everything replaced", 0, std::string::npos, "short"},
      {"filled again", 0, std::string::npos, mixed_text(90 * 1024)},
  };
  const std::string id = "tab-range";
  const std::string saved = mixed_text(300 * 1024);
  TabToSave kept = tab_of(id, saved, saved);
  (void)named_content(session_dir(), kept);
  for (const RangeEdit& edit : edits) {
    const std::string& before = *kept.text;
    std::size_t at = char_start(before, edit.at);
    std::string insert = edit.insert;
    std::size_t end = edit.erase == std::string::npos ? before.size() : char_start(before, at + edit.erase);
    if (std::string(edit.name) == "a quote typed beside a quote") {
      at = end = before.find('"', 50 * 1024) + 1;
      insert = "\"";
    } else if (std::string(edit.name) == "a part replaced by the same bytes") {
      at = char_start(before, 70 * 1024);
      end = char_start(before, 80 * 1024);
      insert = before.substr(at, end - at);
    }
    std::string text = before;
    text.replace(at, end - at, insert);
    TabToSave tab = tab_of(id, text, saved);
    tab.saved_text = kept.saved_text;
    // Ends said of a copy of the kept text: ones that would be wrong for it.
    tab.text_change = edit.from_kept ? TextChange{kept.text, at, before.size() - end}
                                     : TextChange{std::make_shared<const std::string>(before), 0, text.size()};
    NamedContent content = named_content(session_dir(), tab);
    const std::string expected = fresh_json(text, saved);
    ASSERT_EQ(joined(content), expected) << edit.name;
    EXPECT_EQ(content.name, content_file_name(id, expected)) << edit.name;
    kept = std::move(tab);
  }
}

TEST_F(SessionContentReuse, TextThatIsNotValidUtf8IsRepairedLikeTheWriterDoes) {
  const std::string id = "tab-3";
  const std::string good = mixed_text(100 * 1024);
  std::string bad = good;
  bad.insert(70 * 1024, "\xFF\xC3");
  for (const std::string& text : {good, bad, good}) {
    NamedContent content = named_content(session_dir(), tab_of(id, text, good));
    const std::string expected = fresh_json(text, good);
    ASSERT_EQ(joined(content), expected);
    EXPECT_EQ(content.name, content_file_name(id, expected));
  }
}

TEST_F(SessionContentReuse, TwoTabsWithTheSameTextsKeepTheirOwnNames) {
  const std::string text = mixed_text(150 * 1024);
  NamedContent a = named_content(session_dir(), tab_of("a", text, text));
  NamedContent b = named_content(session_dir(), tab_of("b", text, text));
  NamedContent a_again = named_content(session_dir(), tab_of("a", text + "!", text));
  EXPECT_NE(a.name, b.name);
  EXPECT_EQ(b.name, content_file_name("b", fresh_json(text, text)));
  EXPECT_EQ(a_again.name, content_file_name("a", fresh_json(text + "!", text)));
}

}  // namespace
}  // namespace nebri::documents
