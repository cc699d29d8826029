// The form in which an answer crosses to the page: JSON text, or a long
// string's own bytes, or JSON text with its long strings beside it.
#include "lib/core/answer_form.h"

#include <gtest/gtest.h>

#include "lib/json_parse.h"

#include <string>

namespace nebri {
namespace {

// Appends whole pieces until the threshold is reached, so the text may run over by part of a piece
// but never ends inside a UTF-8 sequence.
std::string long_text(std::string_view piece) {
  std::string text;
  while (text.size() < kStringAnswerBytes) text += piece;
  return text;
}

// `text` holds the string's raw bytes where is_string is set, and JSON text otherwise.
struct FormCase {
  const char* name;
  json::Json value;
  bool is_string;
  std::string text;
  // Handed over as JSON text for the page to parse.
  bool long_json = false;
};

// An entry takes 26 bytes as compact JSON and a comma one more, so 3000 entries make 81,001 bytes
// with the brackets, 500 make 13,501 and 100 make 2,701.
json::Json entry_list(int count) {
  json::Json list = json::Json::array();
  for (int i = 0; i < count; ++i) list.push_back({{"path", "/p/a"}, {"name", "a"}});
  return list;
}

TEST(AnswerForm, ChoosesTheFormByKindLengthAndValidity) {
  const std::string ascii = long_text("line of text\n");
  // Mixes sequences of two, three and four bytes, so that lengths counted in characters and in
  // bytes differ.
  const std::string mixed = long_text("gr\xc3\xbc\xc3\x9f \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80\n");
  const std::string quoted = long_text("a\"b\\c");
  std::string with_nul = long_text("abc");
  // A NUL is valid UTF-8, yet such a string must go as JSON text, where the one byte becomes a
  // six-character escape.
  with_nul[10] = '\0';
  std::string invalid = long_text("abc");
  invalid[10] = '\xff';
  std::string replaced = invalid;
  // The byte 0xff never occurs in UTF-8. The JSON text carries the three-byte replacement
  // character in its place, so the expected text is two bytes longer than the input.
  replaced.replace(10, 1, "\xef\xbf\xbd");
  const json::Json long_array = entry_list(3000);  // about 80 KiB
  const json::Json part = entry_list(500);         // about 13 KiB, as a listing part
  const json::Json short_array = entry_list(100);  // under 3 KiB
  const FormCase cases[] = {
      {"short string", json::Json("a \"quoted\" word"), false, "\"a \\\"quoted\\\" word\""},
      {"long ASCII string", json::Json(ascii), true, ascii},
      {"long string beyond ASCII", json::Json(mixed), true, mixed},
      {"long string with quotes and backslashes", json::Json(quoted), true, quoted},
      {"long string holding a NUL", json::Json(with_nul), false, "\"" + with_nul.substr(0, 10) + "\\u0000" + with_nul.substr(11) + "\"", true},
      {"long string that is not UTF-8", json::Json(invalid), false, "\"" + replaced + "\"", true},
      {"object", json::Json{{"length", 3}}, false, "{\"length\":3}"},
      {"long array, as its JSON text", long_array, false, json::dump_compact(long_array), true},
      {"listing part, as its JSON text", part, false, json::dump_compact(part), true},
      {"short array", short_array, false, json::dump_compact(short_array)},
      {"null", json::Json(nullptr), false, "null"},
  };
  for (const auto& entry : cases) {
    auto form = answer_form(Result<json::Json>(entry.value));
    ASSERT_TRUE(form.ok()) << entry.name;
    EXPECT_EQ(form->is_string, entry.is_string) << entry.name;
    EXPECT_EQ(form->is_long_json(), entry.long_json) << entry.name;
    EXPECT_EQ(form->text, entry.text) << entry.name;
    // A value that is itself a long string travels in `text`; the list is only for strings taken
    // out of a larger value.
    EXPECT_TRUE(form->strings.empty()) << entry.name;
  }
}

TEST(AnswerForm, TakesTheLongStringsOfAValueOutOfItsText) {
  const std::string text = long_text("line \"one\"\n");
  const std::string saved = long_text("saved\n");
  std::string invalid = long_text("abc");
  invalid[10] = '\xff';
  std::string too_deep = long_text("deep");
  json::Json deep = too_deep;
  // Six arrays under the key "deep" put this string seven steps down, while the session texts lie
  // three steps down.
  for (int level = 0; level < 6; ++level) deep = json::Json::array({deep});
  json::Json state{
      {"openPaths", json::Json::array({"/a"})},
      {"sessionTabs",
       json::Json::array({json::Json{{"id", "a"}, {"text", text}, {"savedText", saved}},
                          json::Json{{"id", "b"}, {"text", "short"}, {"savedText", invalid}}})},
      {"deep", deep},
      {"last", text},
  };
  auto form = answer_form(Result<json::Json>(state));
  ASSERT_TRUE(form.ok());
  EXPECT_FALSE(form->is_string);
  EXPECT_TRUE(form->is_long_json());
  // Five long strings go in and three come out: the invalid and the deep one stay behind. The same
  // text under two keys is taken out twice, not shared.
  ASSERT_EQ(form->strings.size(), 3u);
  EXPECT_EQ(form->strings[0], text);
  EXPECT_EQ(form->strings[1], saved);
  EXPECT_EQ(form->strings[2], text);
  // The places run parallel to the strings: place i is the path from the root to where strings[i]
  // belongs.
  EXPECT_EQ(form->string_places, R"([["sessionTabs",0,"text"],["sessionTabs",0,"savedText"],["last"]])");
  // What cannot go as bytes, or lies deeper than any record's strings, stays in the text.
  json::Json expected = state;
  // Each string taken out leaves a null at its place.
  expected["sessionTabs"][0]["text"] = nullptr;
  expected["sessionTabs"][0]["savedText"] = nullptr;
  expected["last"] = nullptr;
  // Parsing both sides keeps key order out of the comparison. The expected value is dumped first
  // because that replaces its invalid byte, just as in the form's text.
  EXPECT_EQ(json::parse_json(form->text).value(), json::parse_json(json::dump_compact(expected)).value());
}

TEST(AnswerForm, MovesTheLongStringsOfAValueOutWithoutCopyingThem) {
  Result<json::Json> result(json::Json{{"tabs", json::Json::array({json::Json{{"text", long_text("0123456789")}}})}});
  // The address of the string's buffer. Finding it unchanged afterwards proves a move, since a
  // copy would have its own buffer; this works because the text is too long to be stored inside
  // the string object.
  const char* bytes = result.value()["tabs"][0]["text"].get_ref<const std::string&>().data();
  auto form = answer_form(std::move(result));
  ASSERT_TRUE(form.ok());
  ASSERT_EQ(form->strings.size(), 1u);
  EXPECT_EQ(form->strings[0].data(), bytes);
}

TEST(AnswerForm, KeepsTheErrorText) {
  auto form = answer_form(Result<json::Json>(make_error("This file is not valid UTF-8 text.")));
  ASSERT_FALSE(form.ok());
  EXPECT_EQ(form.error(), "This file is not valid UTF-8 text.");
}

TEST(AnswerForm, MovesALongStringOutWithoutCopyingIt) {
  std::string text = long_text("0123456789");
  Result<json::Json> result(json::Json(std::move(text)));
  // Read only after the text has moved into the result, so that any later change of address is
  // answer_form's doing.
  const char* bytes = result.value().get_ref<const std::string&>().data();
  auto form = answer_form(std::move(result));
  ASSERT_TRUE(form.ok());
  EXPECT_EQ(form->text.data(), bytes);
}

}  // namespace
}  // namespace nebri
