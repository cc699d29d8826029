// Reading and writing rules of the documents records.
#include <gtest/gtest.h>

#include <limits>

#include "lib/json_text.h"
#include "lib/json_writer.h"
#include "documents/records.h"
#include "documents_test_support.h"

namespace nebri::documents {
namespace {

// Pins how the documents records are read from JSON and written to it, down to exact error texts
// and key order. Values go in by two routes: the argument tests parse with this helper and hand
// the value to a list reader, while the file tests go through the stricter text parser, which also
// refuses repeated keys in a record. The writer tests compare the output byte for byte. The last
// test joins both halves by writing a full state and reading it back as file text.
json::Json parse(const std::string& text) { return json::Json::parse(text); }

// Reads file text the way the file reader does: strict parse, then the record.
template <class Record>
Result<Record> read_file_text_as(const std::string& text,
                                 Result<Record> (*reader)(const json::Json&)) {
  // A syntax error is returned with its own text, and the record reader runs only on a value that
  // parsed.
  auto value = parse_json_text(text);
  if (!value) return make_error(value.error());
  return reader(*value);
}

// One JSON text and the outcome expected of a list reader. The two tests using it compare
// differently: the first needs the whole error text, the second only its beginning.
struct ArgumentCase {
  const char* name;
  const char* json;
  const char* error;  // nullptr: the value reads
};

TEST(DocumentsRecordArguments, SavedTabStateListErrorTexts) {
  // Nothing is converted to fit: 1 and "true" are no booleans, and 1.0 is no u64 although its
  // value is whole. A negative integer is an "invalid value", a wrong kind an "invalid type". A
  // record may also come as an array in key order; SavedTabState has fifteen keys, so sixteen
  // values are refused. Errors follow the document's order, so the bad title is reported before
  // the bad id, and one bad element fails the whole list.
  const ArgumentCase cases[] = {
      {"null list", "null", "invalid type: null, expected a sequence"},
      {"object list", "{}", "invalid type: map, expected a sequence"},
      {"integer element", "[5]", "invalid type: integer `5`, expected struct SavedTabState"},
      {"string element", R"(["x"])", "invalid type: string \"x\", expected struct SavedTabState"},
      {"null title", R"([{"title":null}])", "invalid type: null, expected a string"},
      {"number path", R"([{"path":5}])", "invalid type: integer `5`, expected a string"},
      {"negative selection", R"([{"selectionStart":-1}])", "invalid value: integer `-1`, expected u64"},
      {"fractional selection", R"([{"selectionStart":2.5}])",
       "invalid type: floating point `2.5`, expected u64"},
      {"selection written 1.0", R"([{"selectionEnd":1.0}])",
       "invalid type: floating point `1.0`, expected u64"},
      {"selection with exponent", R"([{"selectionEnd":1e3}])",
       "invalid type: floating point `1000.0`, expected u64"},
      {"flag as 1", R"([{"lightweightMode":1}])", "invalid type: integer `1`, expected a boolean"},
      {"flag as text", R"([{"lightweightMode":"true"}])",
       "invalid type: string \"true\", expected a boolean"},
      {"scroll as text", R"([{"scrollTop":"7"}])", "invalid type: string \"7\", expected f64"},
      {"empty fingerprint", R"([{"diskFingerprint":{}}])", "missing field `length`"},
      {"fingerprint of one value", R"([{"diskFingerprint":[1]}])",
       "invalid length 1, expected struct FileFingerprint with 2 elements"},
      {"fingerprint as text", R"([{"diskFingerprint":"x"}])",
       "invalid type: string \"x\", expected struct FileFingerprint"},
      {"negative fingerprint time", R"([{"diskFingerprint":{"length":1,"modifiedMs":-5}}])",
       "invalid value: integer `-5`, expected u64"},
      {"sixteen positional values", R"([["a",null,"t","","","","","","",false,0,0,0,0,null,1]])",
       "invalid length 16, expected fewer elements in array"},
      {"bad element after good ones", R"([{"id":"a"},{"id":"b"},{"id":3}])",
       "invalid type: integer `3`, expected a string"},
      {"first bad key in document order", R"([{"title":1,"id":2}])",
       "invalid type: integer `1`, expected a string"},
      {"empty list", "[]", nullptr},
      {"unknown keys and nested values", R"([{"Id":"b","extra":{"deep":[1,{"x":null}]}}])", nullptr},
  };
  for (const auto& c : cases) {
    auto result = saved_tab_state_list_from_json(parse(c.json));
    if (c.error == nullptr) {
      EXPECT_TRUE(result.ok()) << c.name << ": " << (result.ok() ? "" : result.error());
    } else {
      // Stops the test here, because the next line asks for an error that a successful result does
      // not have.
      ASSERT_FALSE(result.ok()) << c.name;
      EXPECT_EQ(result.error(), c.error) << c.name;
    }
  }
}

TEST(DocumentsRecordArguments, SavedTabViewStateListErrorTexts) {
  // 18446744073709551616 is 2^64, one more than u64 holds, so it arrives as a floating point
  // number. The view record takes at most five positional values, which is why six fail and five
  // read.
  const ArgumentCase cases[] = {
      {"text list", R"("x")", "invalid type: string \"x\", expected a sequence"},
      {"null element", "[null]", "invalid type: null, expected struct SavedTabViewState"},
      {"number id", R"([{"id":5}])", "invalid type: integer `5`, expected a string"},
      {"unsigned beyond u64", R"([{"selectionStart":18446744073709551616}])", "invalid type: floating point"},
      {"six positional values", R"([["a",0,0,0,0,0]])", "invalid length 6, expected fewer elements in array"},
      {"positional", R"([["a",1.5,2,3,4]])", nullptr},
  };
  for (const auto& c : cases) {
    auto result = saved_tab_view_state_list_from_json(parse(c.json));
    if (c.error == nullptr) {
      EXPECT_TRUE(result.ok()) << c.name;
    } else {
      ASSERT_FALSE(result.ok()) << c.name;
      // rfind from position 0 matches only at the start, so this is a "begins with" test. It lets
      // the 2^64 case leave out how the rounded number is printed.
      EXPECT_EQ(result.error().rfind(c.error, 0), 0u) << c.name << ": " << result.error();
    }
  }
}

TEST(DocumentsRecordArguments, ValuesReadAsGiven) {
  auto tabs = saved_tab_state_list_from_json(parse(R"([
    {"id":"a","Id":"ignored","scrollTop":7,"scrollLeft":-3.5,"selectionStart":99,
     "diskFingerprint":{"length":3}},
    ["b",null,"T"],
    {"\u0069d":"escaped","path":null,"diskFingerprint":[4,1700000000000]},
    {}
  ])"));
  ASSERT_TRUE(tabs.ok()) << tabs.error();
  ASSERT_EQ(tabs->size(), 4u);
  const auto& first = (*tabs)[0];
  EXPECT_EQ(first.id, "a");
  // A number written as the integer 7 is accepted for a double, although a u64 does not accept
  // 7.0.
  EXPECT_EQ(first.scrollTop, 7.0);
  EXPECT_EQ(first.scrollLeft, -3.5);
  // The tab's text is empty, yet the selection stays 99: reading does not clamp offsets to the
  // text.
  EXPECT_EQ(first.selectionStart, 99u);
  // Without modifiedMs the fingerprint still reads, with the time absent; only length is required.
  EXPECT_EQ(first.diskFingerprint, (FileFingerprint{3, std::nullopt}));
  EXPECT_EQ((*tabs)[1].id, "b");
  EXPECT_EQ((*tabs)[1].title, "T");
  // Positions the short array does not reach keep their defaults.
  EXPECT_EQ((*tabs)[1].text, "");
  EXPECT_EQ((*tabs)[2].id, "escaped");
  EXPECT_EQ((*tabs)[2].diskFingerprint, (FileFingerprint{4, 1700000000000u}));
  EXPECT_EQ((*tabs)[3], SavedTabState{});
}

TEST(DocumentsJsonText, FileSyntaxAndRepeatedKeys) {
  struct Case {
    const char* name;
    std::string text;
    bool reads;
  };
  const Case cases[] = {
      {"plain", R"({"text":"a","savedText":"b"})", true},
      {"trailing line feed and blanks", "{\"text\":\"a\"}\n \t\r\n", true},
      {"byte-order mark", "\xef\xbb\xbf{\"text\":\"a\"}", false},
      {"empty", "", false},
      {"trailing character", "{\"text\":\"a\"}\nx", false},
      {"two values", "{} {}", false},
      {"comment", "{/*c*/\"text\":\"a\"}", false},
      {"trailing comma", "{\"text\":\"a\",}", false},
      {"single quotes", "{'text':'a'}", false},
      {"repeated key, equal values", R"({"text":"a","text":"a"})", false},
      {"repeated key spelled with an escape", R"({"text":"a","t\u0065xt":"b"})", false},
      {"repeated unknown key", R"({"x":1,"x":2})", false},
      {"repeated key inside a skipped value", R"({"x":{"k":1,"k":2},"text":"a"})", true},
      {"invalid UTF-8 in a string", "{\"text\":\"\xff\"}", false},
      {"unknown value badly formed", R"({"x":[1,}, "text":"a"})", false},
      {"positional form", R"(["a","b"])", true},
      {"positional form too long", R"(["a","b","c"])", false},
  };
  for (const auto& c : cases) {
    auto read = read_file_text_as(c.text, saved_tab_content_from_json);
    EXPECT_EQ(read.ok(), c.reads) << c.name << (read.ok() ? "" : ": " + read.error());
  }
}

TEST(DocumentsJsonText, UnsignedWrittenWithSignFails) {
  // "-0" has the value of an unsigned zero but is written with a sign.
  const char* texts[] = {R"({"length":-0})", R"({"length":-1})", R"({"length":1.0})",
                         R"({"length":1e0})", R"({"length":18446744073709551616})"};
  for (const char* text : texts) {
    EXPECT_FALSE(read_file_text_as(text, file_fingerprint_from_json).ok()) << text;
  }
  // The largest u64 must come through exactly; a detour through a double would round it up to
  // 2^64.
  auto max = read_file_text_as(R"({"length":18446744073709551615})", file_fingerprint_from_json);
  ASSERT_TRUE(max.ok());
  EXPECT_EQ(max->length, std::numeric_limits<std::uint64_t>::max());
}

TEST(DocumentsJsonText, ManifestFailsWholeOnOneBadEntry) {
  auto good = read_file_text_as(
      R"({"openPaths":["/a"],"tabs":[{"id":"a","contentFile":"x.json"}]})",
      saved_session_manifest_from_json);
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(good->tabs.at(0).contentFile, "x.json");
  // Keys left out of the text give absent optionals, not an error.
  EXPECT_EQ(good->tabs.at(0).path, std::nullopt);
  EXPECT_EQ(good->activeTabId, std::nullopt);
  // The first tab is good, but the second has a fingerprint without length. The reader must not
  // return the manifest with only the good tab.
  EXPECT_FALSE(read_file_text_as(R"({"tabs":[{"id":"a"},{"id":"b","diskFingerprint":{}}]})",
                                 saved_session_manifest_from_json)
                   .ok());
  // The rule on repeated keys also holds for records nested in a list: the second tab names its id
  // twice.
  EXPECT_FALSE(read_file_text_as(R"({"sessionTabs":[{"id":"a"},{"id":"a","id":"b"}]})",
                                 saved_app_state_from_json)
                   .ok());
  // 2147483648 is 2^31, one past the largest 32-bit signed value. The smallest, -2147483648, must
  // still read below.
  EXPECT_FALSE(read_file_text_as(R"({"windowX":2147483648})", saved_app_state_from_json).ok());
  // A width has no sign, unlike the window's position.
  EXPECT_FALSE(read_file_text_as(R"({"windowWidth":-1})", saved_app_state_from_json).ok());
  auto signed_ok = read_file_text_as(R"({"windowX":-2147483648})", saved_app_state_from_json);
  ASSERT_TRUE(signed_ok.ok());
  EXPECT_EQ(signed_ok->windowX, std::numeric_limits<std::int32_t>::min());
}

TEST(DocumentsJsonWriter, StringEscapes) {
  struct Case {
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"tab\tline\ncontrol\x01", "\"tab\\tline\\ncontrol\\u0001\""},
      {"\b\f\r\x1f\x0b", "\"\\b\\f\\r\\u001f\\u000b\""},
      {std::string("nul\0byte", 8), "\"nul\\u0000byte\""},
      {"quote\" backslash\\", "\"quote\\\" backslash\\\\\""},
      {"/ \x7f \xe2\x80\xa8 \xf0\x9f\x98\x80 \xc3\xa9", "\"/ \x7f \xe2\x80\xa8 \xf0\x9f\x98\x80 \xc3\xa9\""},
  };
  for (const auto& c : cases) {
    std::string out;
    json_out::append_string(out, c.text);
    EXPECT_EQ(out, c.json) << c.json;
  }
}

TEST(DocumentsJsonWriter, DoubleForms) {
  struct Case {
    double value;
    const char* text;
  };
  // A whole number keeps ".0", so it reads back as floating point, and 1e21 is written out in
  // digits rather than with an exponent.
  const Case cases[] = {{0.0, "0.0"},   {7.0, "7.0"},   {1.5, "1.5"},   {-2.25, "-2.25"},
                        {0.1, "0.1"},   {1e21, "1000000000000000000000.0"},
                        {123456.789, "123456.789"}, {-0.0, "-0.0"}};
  for (const auto& c : cases) {
    std::string out;
    json_out::append_double(out, c.value);
    // Only this comparison proves the sign of -0.0, because the numeric check below finds -0.0 and
    // 0.0 equal.
    EXPECT_EQ(out, c.text);
    // Shortest form that reads back as the same double.
    EXPECT_EQ(std::stod(out), c.value) << c.text;
  }
}

TEST(DocumentsJsonWriter, RecordsWriteEveryKeyInOrder) {
  // Absent values are written as null and empty lists as [], so no key is ever left out of these
  // records. The order matters as well, since the comparison is on the text itself.
  EXPECT_EQ(to_json_text(SavedTabState{}),
            R"({"id":"","path":null,"title":"","text":"","savedText":"","lineEnding":"",)"
            R"("savedLineEnding":"","encoding":"","savedEncoding":"","lightweightMode":false,)"
            R"("scrollTop":0.0,"scrollLeft":0.0,"selectionStart":0,"selectionEnd":0,)"
            R"("diskFingerprint":null})");
  EXPECT_EQ(to_json_text(FileFingerprint{12, std::nullopt}), R"({"length":12,"modifiedMs":null})");
  EXPECT_EQ(to_json_text(SavedAppState{}),
            R"({"openPaths":[],"activePath":null,"sessionTabs":[],"activeTabId":null,)"
            R"("windowWidth":null,"windowHeight":null,"windowX":null,"windowY":null,)"
            R"("windowMaximized":null,"workspacePath":null,"sidebarWidth":null})");
  SavedSessionManifest manifest;
  manifest.openPaths = {"/a"};
  // A manifest tab names the file that holds its content and has no text or savedText keys.
  // Designated initializers must follow the order in which the fields are declared.
  manifest.tabs.push_back(SavedTabMetadata{.id = "t", .contentFile = "c.json", .scrollTop = 1.25});
  manifest.activeTabId = "t";
  EXPECT_EQ(to_json_text(manifest),
            R"({"openPaths":["/a"],"activePath":null,"tabs":[{"id":"t","path":null,"title":"",)"
            R"("contentFile":"c.json","lineEnding":"","savedLineEnding":"","encoding":"",)"
            R"("savedEncoding":"","lightweightMode":false,"scrollTop":1.25,"scrollLeft":0.0,)"
            R"("selectionStart":0,"selectionEnd":0,"diskFingerprint":null}],"activeTabId":"t"})");
}

TEST(DocumentsJsonWriter, WrittenRecordsReadBack) {
  // Values picked because they are easily damaged: a quote in the id, U+2028 in the path, a zero
  // byte in the text (hence the length of 7), a four-byte character, a very small double and the
  // largest u64.
  SavedTabState tab{.id = "id\"1",
                    .path = "/tmp/\xe2\x80\xa8x",
                    .title = "Untitled",
                    .text = std::string("a\tb\nc\0d", 7),
                    .savedText = "\xf0\x9f\x98\x80",
                    .lineEnding = "\r\n",
                    .savedLineEnding = "\n",
                    .encoding = "utf-8-bom",
                    .savedEncoding = "utf-8",
                    .lightweightMode = true,
                    .scrollTop = -12.5,
                    .scrollLeft = 1e-7,
                    .selectionStart = std::numeric_limits<std::uint64_t>::max(),
                    .selectionEnd = 3,
                    .diskFingerprint = FileFingerprint{5, 1765720000123u}};
  // The second tab has only defaults, so the round trip covers nulls and empty strings as well as
  // full values.
  SavedAppState state{.openPaths = {"/a", "/b"},
                      .activePath = "/a",
                      .sessionTabs = {tab, SavedTabState{}},
                      .activeTabId = "id\"1",
                      .windowWidth = 640,
                      .windowHeight = 420,
                      .windowX = -29999,
                      .windowY = 29999,
                      .windowMaximized = true,
                      .workspacePath = "/w",
                      .sidebarWidth = 180};
  // The line feed is added because the atomic writer ends its files with one, and the file parser
  // has to accept it.
  auto read = read_file_text_as(to_json_text(state) + "\n", saved_app_state_from_json);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(*read, state);
  // The reply form carries the same values in the same key order.
  EXPECT_EQ(json::Json::parse(to_json_text(state)), to_json(state));
}

}  // namespace
}  // namespace nebri::documents
