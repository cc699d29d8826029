// Session saves that send only the changed ranges of a tab's texts: the
// ranges applied to the kept texts, UTF-16 offsets over UTF-8 bytes, and the
// refusals that make the page send a tab whole.
#include "documents/commands.h"
#include "lib/json_files.h"
#include "documents/session_changes.h"
#include "documents/session_store.h"
#include "documents/session_texts.h"
#include "documents_test_support.h"
#include "lib/json_parse.h"

namespace nebri::documents {
namespace {

using testing::names_in;
using testing::read_bytes;

struct RangeCase {
  const char* name;
  std::string base;
  TextRange range;
  std::optional<std::string> expected;  // absent: refused
};

TEST(SessionTextRange, AppliesOrRefuses) {
  // "a€😀b": a (1 unit, 1 byte), € (1 unit, 3 bytes), 😀 (2 units, 4 bytes), b.
  const std::string mixed = "a\xE2\x82\xAC\xF0\x9F\x98\x80" "b";
  const RangeCase cases[] = {
      {"insert at start", "hello", {0, 0, ">"}, ">hello"},
      {"insert in the middle", "hello", {2, 2, "--"}, "he--llo"},
      {"insert at end", "hello", {5, 5, "!"}, "hello!"},
      {"delete at start", "hello", {0, 2, ""}, "llo"},
      {"delete in the middle", "hello", {1, 4, ""}, "ho"},
      {"delete at end", "hello", {3, 5, ""}, "hel"},
      {"replace all", "hello", {0, 5, "bye"}, "bye"},
      {"into an empty text", "", {0, 0, "new"}, "new"},
      {"after a three-byte character", mixed, {2, 2, "|"}, "a\xE2\x82\xAC|\xF0\x9F\x98\x80" "b"},
      {"a pair replaced whole", mixed, {2, 4, "\xC3\xA9"}, "a\xE2\x82\xAC\xC3\xA9" "b"},
      {"before the last character", mixed, {4, 4, "|"}, "a\xE2\x82\xAC\xF0\x9F\x98\x80|b"},
      {"inserting a pair", "ab", {1, 1, "\xF0\x9F\x98\x80"}, "a\xF0\x9F\x98\x80" "b"},
      {"start inside a pair", mixed, {3, 4, "x"}, std::nullopt},
      {"end inside a pair", mixed, {2, 3, "x"}, std::nullopt},
      {"end past the text", "hello", {4, 6, ""}, std::nullopt},
      {"start after end", "hello", {3, 2, ""}, std::nullopt},
      {"start past an empty text", "", {1, 1, "x"}, std::nullopt},
  };
  for (const auto& c : cases) {
    auto applied = replace_text_range(c.base, utf16_length(c.base), c.range);
    if (c.expected) {
      ASSERT_TRUE(applied.ok()) << c.name << ": " << applied.error();
      EXPECT_EQ(applied->text, *c.expected) << c.name;
      // The kept ends are the base's own, around exactly the range's text.
      ASSERT_LE(applied->kept_head + applied->kept_tail, c.base.size()) << c.name;
      EXPECT_EQ(c.base.substr(0, applied->kept_head) + c.range.text + c.base.substr(c.base.size() - applied->kept_tail),
                applied->text) << c.name;
    } else {
      EXPECT_FALSE(applied.ok()) << c.name;
    }
  }
}

TEST(SessionTextRange, EveryOffsetFromEitherEndFindsItsCharacter) {
  // Characters of one, two, three and four bytes; each offset is found by
  // the walk from the start (first half) or from the end (second half). The
  // walks count whole blocks of a few hundred bytes: over 60 rounds of 14
  // bytes each kind of character lies across a block's edge somewhere.
  const std::vector<std::string> characters = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "z"};
  std::string text;
  std::vector<std::pair<std::uint64_t, std::size_t>> boundaries{{0, 0}};  // units, bytes
  std::uint64_t units = 0;
  for (int round = 0; round < 60; ++round) {
    for (const auto& character : characters) {
      text += character;
      units += character.size() == 4 ? 2 : 1;
      boundaries.emplace_back(units, text.size());
    }
  }
  ASSERT_EQ(utf16_length(text), units);
  // The count goes eight bytes at a time: every prefix and suffix puts the
  // characters at other places within the words.
  for (const auto& [at, bytes] : boundaries) {
    EXPECT_EQ(utf16_length(std::string_view(text).substr(0, bytes)), at) << bytes;
    EXPECT_EQ(utf16_length(std::string_view(text).substr(bytes)), units - at) << bytes;
  }
  for (const auto& [at, bytes] : boundaries) EXPECT_EQ(utf8_offset_of(text, at, units), bytes) << at;
  for (const auto& [at, bytes] : boundaries) {
    // One unit after a pair's start is inside it.
    if (bytes < text.size() && static_cast<unsigned char>(text[bytes]) >= 0xF0) {
      EXPECT_EQ(utf8_offset_of(text, at + 1, units), std::nullopt) << at;
    }
  }
  EXPECT_EQ(utf8_offset_of(text, units + 1, units), std::nullopt);
}

class SessionChanges : public testing::TempHomeTest {
 protected:
  // The full save as the page sends it, from its JSON arguments.
  Status send(const std::string& tabs_json, const std::string& order_json) {
    auto tabs_value = json::parse_json(tabs_json);
    auto order_value = json::parse_json(order_json);
    if (!tabs_value || !order_value) return make_error("test JSON does not parse");
    auto tabs = sent_tab_list_from_json(*tabs_value);
    if (!tabs) return make_error(tabs.error());
    std::vector<std::string> order;
    for (const auto& id : *order_value) order.push_back(id.get<std::string>());
    return save_open_file_session(app_, {}, std::nullopt, std::move(tabs).value(), std::move(order), std::nullopt);
  }
  // The texts that come back at the next start.
  std::map<std::string, std::pair<std::string, std::string>> restored() {
    std::map<std::string, std::pair<std::string, std::string>> texts;
    for (const auto& tab : saved_app_state(app_).sessionTabs) texts[tab.id] = {tab.text, tab.savedText};
    return texts;
  }
  std::string store_bytes() {
    std::string bytes = read_bytes(manifest_file());
    for (const auto& name : names_in(tabs_dir())) bytes += name + read_bytes(tabs_dir() / name);
    return bytes;
  }
};

std::string whole(const std::string& id, const std::string& text, const std::string& saved,
                  const std::string& revision) {
  return R"({"id":")" + id + R"(","title":"Untitled","text":")" + text + R"(","savedText":")" + saved +
         R"(","revision":")" + revision + R"("})";
}

std::string change(const std::string& id, const std::string& revision, const std::string& base_revision,
                   int text_length, int saved_length, const std::string& ranges) {
  std::string base = base_revision == "null" ? "null" : "\"" + base_revision + "\"";
  return R"({"id":")" + id + R"(","title":"Untitled","revision":")" + revision + R"(","base":{"revision":)" +
         base + R"(,"textLength":)" + std::to_string(text_length) + R"(,"savedTextLength":)" +
         std::to_string(saved_length) + "}" + ranges + "}";
}

TEST_F(SessionChanges, RangesChangeTheStoredTextsSaveAfterSave) {
  ASSERT_TRUE(send("[" + whole("t", "hello world", "hello world", "r1") + "]", R"(["t"])").ok());
  // Typing, then typing again against what the first change left.
  ASSERT_TRUE(send("[" + change("t", "r2", "r1", 11, 11, R"(,"textRange":{"start":5,"end":5,"text":","})") + "]",
                   R"(["t"])")
                  .ok());
  ASSERT_TRUE(send("[" + change("t", "r3", "r2", 12, 11, R"(,"textRange":{"start":12,"end":12,"text":"!"})") + "]",
                   R"(["t"])")
                  .ok());
  EXPECT_EQ(restored()["t"], std::make_pair(std::string("hello, world!"), std::string("hello world")));
  // Saved to disk: the saved text follows with a range of its own.
  ASSERT_TRUE(send("[" + change("t", "r4", "r3", 13, 11,
                                R"(,"savedTextRange":{"start":5,"end":11,"text":", world!"})") +
                       "]",
                   R"(["t"])")
                  .ok());
  EXPECT_EQ(restored()["t"], std::make_pair(std::string("hello, world!"), std::string("hello, world!")));
  // One content file: the earlier ones went with the clean-up.
  EXPECT_EQ(names_in(tabs_dir()).size(), 1u);
}

// A text that no range changed is the very one kept before (its bytes shared
// from save to save, never copied), and equal texts are kept once.
TEST_F(SessionChanges, TextsNoRangeChangedAreSharedNotCopied) {
  const auto folder = session_dir();
  ASSERT_TRUE(send("[" + whole("t", "hello", "hello", "r1") + "]", R"(["t"])").ok());
  auto first = stored_tab_text(folder, "t");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->text, first->saved_text);

  ASSERT_TRUE(send("[" + change("t", "r2", "r1", 5, 5, R"(,"textRange":{"start":5,"end":5,"text":"!\u00e9"})") + "]",
                   R"(["t"])")
                  .ok());
  auto typed = stored_tab_text(folder, "t");
  EXPECT_EQ(*typed->text, "hello!\xC3\xA9");
  EXPECT_EQ(typed->text_units, 7u);
  EXPECT_EQ(typed->saved_text, first->saved_text) << "the saved text is shared with the one kept";

  // Only the scroll or selection changed: both texts stay the kept ones.
  ASSERT_TRUE(send("[" + change("t", "r3", "r2", 7, 5, "") + "]", R"(["t"])").ok());
  auto moved = stored_tab_text(folder, "t");
  EXPECT_EQ(moved->text, typed->text);
  EXPECT_EQ(moved->saved_text, first->saved_text);

  // Saved to disk: equal again, and kept once.
  ASSERT_TRUE(send("[" + change("t", "r4", "r3", 7, 5, R"(,"savedTextRange":{"start":5,"end":5,"text":"!\u00e9"})") + "]",
                   R"(["t"])")
                  .ok());
  auto saved = stored_tab_text(folder, "t");
  EXPECT_EQ(saved->text, typed->text);
  EXPECT_EQ(saved->saved_text, saved->text);
  EXPECT_EQ(saved->saved_units, 7u);
  EXPECT_EQ(restored()["t"], std::make_pair(std::string("hello!\xC3\xA9"), std::string("hello!\xC3\xA9")));
  EXPECT_EQ(names_in(tabs_dir()).size(), 1u);
}

TEST_F(SessionChanges, RefusedChangesLeaveTheStoreAsItWas) {
  ASSERT_TRUE(send("[" + whole("t", "hello", "hello", "r1") + "," + whole("u", "other", "other", "u1") + "]",
                   R"(["t","u"])")
                  .ok());
  const std::string good_u = change("u", "u2", "u1", 5, 5, R"(,"textRange":{"start":0,"end":0,"text":"x"})");
  struct Refused {
    const char* name;
    std::string tab;
  };
  const Refused cases[] = {
      {"unknown tab", change("v", "v1", "null", 5, 5, R"(,"textRange":{"start":0,"end":0,"text":"x"})")},
      {"other base revision", change("t", "r2", "r0", 5, 5, R"(,"textRange":{"start":0,"end":0,"text":"x"})")},
      {"restored base of a saved tab", change("t", "r2", "null", 5, 5, R"(,"textRange":{"start":0,"end":0,"text":"x"})")},
      {"other base length", change("t", "r2", "r1", 6, 5, R"(,"textRange":{"start":0,"end":0,"text":"x"})")},
      {"other saved length", change("t", "r2", "r1", 5, 4, R"(,"textRange":{"start":0,"end":0,"text":"x"})")},
      {"range past the text", change("t", "r2", "r1", 5, 5, R"(,"textRange":{"start":5,"end":6,"text":"x"})")},
      {"saved range past the text", change("t", "r2", "r1", 5, 5, R"(,"savedTextRange":{"start":9,"end":9,"text":"x"})")},
  };
  const std::string before = store_bytes();
  for (const auto& c : cases) {
    // The good change of the other tab is not written either.
    Status status = send("[" + good_u + "," + c.tab + "]", R"(["t","u","v"])");
    EXPECT_FALSE(status.ok()) << c.name;
    EXPECT_EQ(store_bytes(), before) << c.name;
  }
  // The store still takes changes from the texts it holds.
  ASSERT_TRUE(send("[" + good_u + "]", R"(["t","u"])").ok());
  EXPECT_EQ(restored()["u"].first, "xother");
}

TEST_F(SessionChanges, TheFormOfATabSentWithRanges) {
  ASSERT_TRUE(send("[" + whole("t", "abc", "abc", "r1") + "]", R"(["t"])").ok());
  // A change that also carries a text would be read two ways.
  EXPECT_FALSE(send(R"([{"id":"t","text":"abc","revision":"r2","base":{"revision":"r1","textLength":3,"savedTextLength":3}}])",
                    R"(["t"])")
                   .ok());
  EXPECT_FALSE(send(R"([{"id":"t","revision":"r2","base":{"revision":"r1","textLength":3}}])", R"(["t"])").ok());
  EXPECT_FALSE(send(R"([{"id":"t","revision":"r2","base":{"revision":"r1","textLength":3,"savedTextLength":3},"textRange":{"start":0,"text":""}}])",
                    R"(["t"])")
                   .ok());
  // The positional form of the plain record still reads.
  ASSERT_TRUE(send(R"([["t",null,"Untitled","abcd","abc"]])", R"(["t"])").ok());
  EXPECT_EQ(restored()["t"].first, "abcd");
}

TEST_F(SessionChanges, WhichStoredTextsAChangeMayStartFrom) {
  // A tab saved by the old form has texts no change names.
  ASSERT_TRUE(save_open_file_session(app_, {}, std::nullopt, {SavedTabState{.id = "old", .text = "aa", .savedText = "aa"}},
                                     {"old"}, std::nullopt)
                  .ok());
  EXPECT_FALSE(send("[" + change("old", "o2", "null", 2, 2, R"(,"textRange":{"start":0,"end":0,"text":"x"})") + "]",
                    R"(["old"])")
                   .ok());

  // Restored texts are the base of a null revision...
  ASSERT_TRUE(send("[" + whole("t", "one", "one", "r1") + "]", R"(["t"])").ok());
  EXPECT_EQ(restored().count("t"), 1u);
  ASSERT_TRUE(send("[" + change("t", "r2", "r1", 3, 3, R"(,"textRange":{"start":3,"end":3,"text":"!"})") + "]",
                   R"(["t"])")
                  .ok());
  // ... but restoring what the store already held keeps its revision: a page
  // that knows the saved texts by name goes on from them.
  EXPECT_EQ(restored()["t"].first, "one!");
  ASSERT_TRUE(send("[" + change("t", "r3", "r2", 4, 3, R"(,"textRange":{"start":0,"end":0,"text":"#"})") + "]",
                   R"(["t"])")
                  .ok());
  EXPECT_EQ(restored()["t"].first, "#one!");

  // Texts restored unlike the ones kept (the store was written behind this
  // process's back): neither name applies any more; the tab goes whole.
  auto folder = config_dir() / "editor-session";
  ASSERT_TRUE(save_session_patch(folder, {}, std::nullopt, {tab_to_save(SavedTabState{.id = "t", .text = "disk", .savedText = "disk"})},
                                 {"t"}, std::nullopt)
                  .ok());
  EXPECT_EQ(restored()["t"].first, "disk");
  EXPECT_FALSE(send("[" + change("t", "r4", "r3", 5, 3, R"(,"textRange":{"start":0,"end":0,"text":"x"})") + "]",
                    R"(["t"])")
                   .ok());
  EXPECT_FALSE(send("[" + change("t", "r4", "null", 4, 4, R"(,"textRange":{"start":0,"end":0,"text":"x"})") + "]",
                    R"(["t"])")
                   .ok());
  ASSERT_TRUE(send("[" + whole("t", "xdisk", "disk", "r4") + "]", R"(["t"])").ok());
  ASSERT_TRUE(send("[" + change("t", "r5", "r4", 5, 4, R"(,"textRange":{"start":5,"end":5,"text":"!"})") + "]",
                   R"(["t"])")
                  .ok());
  EXPECT_EQ(restored()["t"].first, "xdisk!");

  // A tab the order left out is forgotten with its texts.
  ASSERT_TRUE(send("[]", "[]").ok());
  EXPECT_FALSE(send("[" + change("t", "r6", "r5", 6, 4, R"(,"textRange":{"start":0,"end":0,"text":"x"})") + "]",
                    R"(["t"])")
                   .ok());
}

TEST_F(SessionChanges, OffsetsCountUtf16UnitsOfTheStoredText) {
  // "é😀" is 3 UTF-16 units in 6 bytes; the page counts units.
  ASSERT_TRUE(send("[" + whole("t", "\xC3\xA9\xF0\x9F\x98\x80z", "", "r1") + "]", R"(["t"])").ok());
  ASSERT_TRUE(send("[" + change("t", "r2", "r1", 4, 0, R"(,"textRange":{"start":3,"end":3,"text":"\u20ac"})") + "]",
                   R"(["t"])")
                  .ok());
  EXPECT_EQ(restored()["t"].first, "\xC3\xA9\xF0\x9F\x98\x80\xE2\x82\xAC" "z");
  // An offset between the halves of the pair is refused, not written.
  EXPECT_FALSE(send("[" + change("t", "r3", "r2", 5, 0, R"(,"textRange":{"start":2,"end":2,"text":"x"})") + "]",
                    R"(["t"])")
                   .ok());
}

}  // namespace
}  // namespace nebri::documents

namespace nebri::documents {
namespace {

struct StagedCase {
  const char* name;
  std::vector<std::pair<std::uint64_t, std::string>> parts;  // index, text
  std::string range;                                         // the save's textRange
  std::optional<std::string> restored;                       // absent: the save is refused
};

TEST_F(SessionChanges, ALongReplacingTextComesAheadInParts) {
  const StagedCase cases[] = {
      {"parts joined in order", {{0, "one "}, {1, "two "}, {2, "three"}},
       R"({"start":6,"end":11,"text":"","staged":"k"})", "hello one two three"},
      {"a part that does not follow is refused", {{0, "one "}, {2, "three"}}, "", std::nullopt},
      {"part 0 starts the text anew", {{0, "lost"}, {0, "kept"}},
       R"({"start":0,"end":11,"text":"","staged":"k"})", "kept"},
      {"a character cut between two parts joins whole", {{0, "\xC3"}, {1, "\xA9"}},
       R"({"start":0,"end":0,"text":"","staged":"k"})", "\xC3\xA9hello world"},
      {"parts that join to no text are refused", {{0, "\xF0\x9F"}, {1, "x"}},
       R"({"start":0,"end":0,"text":"","staged":"k"})", std::nullopt},
      {"an unknown key is refused", {{0, "one"}}, R"({"start":0,"end":0,"text":"","staged":"other"})",
       std::nullopt},
      {"a range with a text and a key is refused", {{0, "one"}},
       R"({"start":0,"end":0,"text":"x","staged":"k"})", std::nullopt},
  };
  int round = 0;
  for (const auto& c : cases) {
    const std::string id = "t" + std::to_string(round++);
    ASSERT_TRUE(send("[" + whole(id, "hello world", "hello world", "r1") + "]", "[\"" + id + "\"]").ok()) << c.name;
    bool staged = true;
    for (const auto& [index, text] : c.parts) staged = stage_text_part("k", index, text).ok() && staged;
    if (c.range.empty()) {
      EXPECT_FALSE(staged) << c.name;
      continue;
    }
    const std::string before = store_bytes();
    Status saved = send("[" + change(id, "r2", "r1", 11, 11, R"(,"textRange":)" + c.range) + "]", "[\"" + id + "\"]");
    EXPECT_EQ(saved.ok(), c.restored.has_value()) << c.name << ": " << (saved.ok() ? "" : saved.error());
    if (c.restored) {
      EXPECT_EQ(restored()[id].first, *c.restored) << c.name;
      // The parts are taken once: the same key names nothing afterwards.
      EXPECT_FALSE(send("[" + change(id, "r3", "r2", static_cast<int>(utf16_length(*c.restored)), 11,
                                     R"(,"textRange":{"start":0,"end":0,"text":"","staged":"k"})") +
                        "]",
                        "[\"" + id + "\"]")
                       .ok())
          << c.name;
    } else {
      EXPECT_EQ(store_bytes(), before) << c.name;
    }
  }
}

TEST_F(SessionChanges, ATabSentWholeMayHaveItsTextsStaged) {
  auto staged_whole = [](const std::string& id, const std::string& keys) {
    return R"({"id":")" + id + R"(","title":"Untitled","revision":"r1")" + keys + "}";
  };
  ASSERT_TRUE(stage_text_part("t", 0, "the text, ").ok());
  ASSERT_TRUE(stage_text_part("t", 1, "in two parts").ok());
  ASSERT_TRUE(stage_text_part("s", 0, "saved").ok());
  ASSERT_TRUE(stage_text_part("c", 0, "clean").ok());
  ASSERT_TRUE(send("[" + staged_whole("a", R"(,"textStaged":"t","savedTextStaged":"s")") + "," +
                   staged_whole("b", R"(,"textStaged":"c","savedTextStaged":"c")") + "]",
                   R"(["a","b"])")
                  .ok());
  EXPECT_EQ(restored()["a"], std::make_pair(std::string("the text, in two parts"), std::string("saved")));
  EXPECT_EQ(restored()["b"], std::make_pair(std::string("clean"), std::string("clean")));
  // Ranges go on from the staged texts like from any other.
  ASSERT_TRUE(send("[" + change("a", "r2", "r1", 22, 5, R"(,"textRange":{"start":22,"end":22,"text":"!"})") + "]",
                   R"(["a","b"])")
                  .ok());
  EXPECT_EQ(restored()["a"].first, "the text, in two parts!");

  const std::string before = store_bytes();
  ASSERT_TRUE(stage_text_part("t", 0, "x").ok());
  for (const std::string& keys : {std::string(R"(,"textStaged":"gone")"), std::string(R"(,"text":"x","textStaged":"t")"),
                                  std::string(R"(,"base":{"revision":"r2","textLength":23,"savedTextLength":5},"textStaged":"t")")}) {
    EXPECT_FALSE(send("[" + staged_whole("a", keys) + "]", R"(["a","b"])").ok()) << keys;
  }
  EXPECT_EQ(store_bytes(), before);
}

TEST_F(SessionChanges, AFullSaveDropsTheStagedTextsItDidNotTake) {
  ASSERT_TRUE(send("[" + whole("t", "hello", "hello", "r1") + "]", R"(["t"])").ok());
  ASSERT_TRUE(stage_text_part("left", 0, "left behind").ok());
  ASSERT_TRUE(send("[]", R"(["t"])").ok());
  EXPECT_FALSE(stage_text_part("left", 1, "more").ok());
  EXPECT_FALSE(send("[" + change("t", "r2", "r1", 5, 5, R"(,"textRange":{"start":0,"end":0,"text":"","staged":"left"})") + "]",
                    R"(["t"])")
                   .ok());
}

}  // namespace
}  // namespace nebri::documents
