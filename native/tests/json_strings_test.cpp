// The JSON reader's strings, decoded in bulk: every escape and UTF-8 rule of
// the strict reader, and stored files of a hundred megabytes read in one
// pass with memory about their size.
#include <gtest/gtest.h>

#include <time.h>

#include <optional>

#include "lib/json_files.h"
#include "documents/records.h"
#include "documents_test_support.h"
#include "lib/json_parse.h"

namespace nebri {
namespace {

struct StringCase {
  const char* name;
  std::string json;        // the text of one JSON string, quotes included
  std::optional<std::string> decoded;  // absent: the text is refused
};

TEST(JsonStrings, DecodedOrRefusedAsTheStrictReaderDoes) {
  const StringCase cases[] = {
      {"plain", R"("abc")", "abc"},
      {"empty", R"("")", ""},
      {"short escapes", R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {"escaped quote after backslash pair", R"("a\\\"b")", "a\\\"b"},
      {"backslash pair before the close", R"("a\\")", "a\\"},
      {"unicode escape", R"("\u00e9\u20AC")", "\xc3\xa9\xe2\x82\xac"},
      {"escaped zero", R"("a\u0000b")", std::string("a\0b", 3)},
      {"surrogate pair", R"("\ud83d\ude00")", "\xf0\x9f\x98\x80"},
      {"raw four-byte character", "\"\xf0\x9f\x98\x80\"", "\xf0\x9f\x98\x80"},
      {"raw U+10FFFF", "\"\xf4\x8f\xbf\xbf\"", "\xf4\x8f\xbf\xbf"},
      {"long plain run with one escape", "\"" + std::string(100, 'x') + "\\n" + std::string(9, 'y') + "\"",
       std::string(100, 'x') + "\n" + std::string(9, 'y')},
      {"lone high surrogate", R"("\ud83d")", std::nullopt},
      {"lone low surrogate", R"("\ude00")", std::nullopt},
      {"high surrogate before a letter", R"("\ud83dx")", std::nullopt},
      {"unknown escape", R"("\x")", std::nullopt},
      {"short unicode escape", R"("\u12")", std::nullopt},
      {"raw line feed", "\"a\nb\"", std::nullopt},
      {"raw tab", "\"a\tb\"", std::nullopt},
      {"overlong slash", "\"\xc0\xaf\"", std::nullopt},
      {"encoded surrogate", "\"\xed\xa0\x80\"", std::nullopt},
      {"beyond U+10FFFF", "\"\xf4\x90\x80\x80\"", std::nullopt},
      {"cut sequence", "\"\xe2\x82\"", std::nullopt},
      {"stray continuation", "\"\x80\"", std::nullopt},
      {"no closing quote", R"("abc)", std::nullopt},
      {"escaped closing quote only", R"("abc\")", std::nullopt},
  };
  for (const auto& c : cases) {
    auto parsed = json::parse_json(c.json);
    if (c.decoded) {
      ASSERT_TRUE(parsed) << c.name << ": " << parsed.error();
      EXPECT_EQ(parsed->get<std::string>(), *c.decoded) << c.name;
    } else {
      EXPECT_FALSE(parsed) << c.name;
    }
  }
}

TEST(JsonStrings, KeysAndValuesKeepTheirPlacesAroundBlanks) {
  auto parsed = json::parse_json(" \r\n\t{ \"a\" :\t[ \"x\" , 1 , \"\" ] ,\n\"b\\u0063\" : { \"a\" : \"y\" } , \"a\" : null }  \n");
  ASSERT_TRUE(parsed) << parsed.error();
  // A key given twice stays two entries, in document order.
  ASSERT_EQ(parsed->size(), 3u);
  auto entry = parsed->items().begin();
  EXPECT_EQ(entry.key(), "a");
  EXPECT_EQ(json::dump_compact(entry.value()), R"(["x",1,""])");
  ++entry;
  EXPECT_EQ(entry.key(), "bc");
  EXPECT_EQ(json::dump_compact(entry.value()), R"({"a":"y"})");
  ++entry;
  EXPECT_EQ(entry.key(), "a");
  EXPECT_TRUE(entry.value().is_null());
  // Blanks never join two tokens, and only the four JSON blanks count.
  EXPECT_FALSE(json::parse_json("[1 2]"));
  EXPECT_FALSE(json::parse_json("[\"a\" \"b\"]"));
  EXPECT_FALSE(json::parse_json("\f1"));
  EXPECT_FALSE(json::parse_json("1 x"));
}

double cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Stored texts are read at disk speed: about a second for 100 MB here.
// The limits are far above that, so that no slow machine fails them; the
// reader that stepped through every byte took over ten.
constexpr double kHundredMegabyteLimitSeconds = 30;

class LargeStoredFiles : public documents::testing::TempHomeTest {};

TEST_F(LargeStoredFiles, AHundredMegabyteContentFileReadsInOnePass) {
  const std::string line = "the quick brown fox \\\"jumps\\\" over the lazy dog \\u00e9\\n";
  std::string text = "{\"text\":\"";
  while (text.size() < (100u << 20)) text += line;
  text += "\",\"savedText\":\"\"}\n";
  auto path = root_ / "content.json";
  documents::testing::write_bytes(path, text);
  text.clear();
  text.shrink_to_fit();

  double started = cpu_seconds();
  auto content = read_json_file(path, documents::saved_tab_content_from_json);
  double spent = cpu_seconds() - started;
  ASSERT_TRUE(content);
  EXPECT_LT(spent, kHundredMegabyteLimitSeconds);
  const std::string decoded_line = "the quick brown fox \"jumps\" over the lazy dog \xc3\xa9\n";
  ASSERT_GT(content->text.size(), 80u << 20);
  EXPECT_EQ(content->text.size() % decoded_line.size(), 0u);
  EXPECT_EQ(content->text.substr(0, decoded_line.size()), decoded_line);
  EXPECT_EQ(content->text.substr(content->text.size() - decoded_line.size()), decoded_line);
  EXPECT_EQ(content->savedText, "");
}

TEST_F(LargeStoredFiles, AHundredMegabytesOfBlanksCostNeitherTimeNorMemory) {
  struct Case {
    const char* name;
    std::string tail;
    bool reads;
  };
  const Case cases[] = {
      {"blanks then x", "x", false},
      {"blanks around a record", "{\"text\":\"a\",\"savedText\":\"b\"}\n\t\r ", true},
  };
  for (const auto& c : cases) {
    auto store = root_ / ".config" / "com.nebri.desktop" / "editor-session";
    std::string name = std::string(64, 'a') + ".json";
    documents::testing::write_bytes(store / "manifest.json",
                                    R"({"tabs":[{"id":"t","contentFile":")" + name + R"("}],"activeTabId":"t"})");
    documents::testing::write_bytes(store / "tabs" / name, std::string(100u << 20, ' ') + c.tail);
    auto outcome = documents::testing::run_invoke(root_, "saved_app_state", "{}");
    ASSERT_EQ(outcome.exit_code, 0) << c.name;
    bool restored = outcome.output.find(R"("text":"a","savedText":"b")") != std::string::npos;
    EXPECT_EQ(restored, c.reads) << c.name << ": " << outcome.output.substr(0, 300);
    // The file itself and little more (the reader that kept every blank
    // it passed took six times the file).
    EXPECT_LT(outcome.peak_memory_kib, 300 * 1024) << c.name;
  }
}

}  // namespace
}  // namespace nebri
