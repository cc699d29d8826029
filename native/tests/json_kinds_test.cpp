/*
 * Pins down how parsed JSON values are named in messages, narrowed to fixed-width integers and
 * written back as compact text. The naming and range tests parse short literals and compare whole
 * strings, so a changed word in a message fails them. The dump tests take the library's own
 * serializer as the reference, with its replacing error handler, so malformed bytes have one
 * expected result too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/json_kinds.h"

namespace nebri::json {
namespace {

TEST(JsonKinds, FoundValuesAreNamedLikeTheReaderNamesThem) {
  struct Case {
    const char* json;
    const char* found;
  };
  // The name shows the parsed value and not the source text: 1e3 comes back as `1000.0`, and 0.0
  // keeps its fraction so that it still reads as floating point.
  for (const auto& c : std::vector<Case>{{"null", "null"},
                                         {"true", "boolean `true`"},
                                         {"false", "boolean `false`"},
                                         {"-3", "integer `-3`"},
                                         {"18446744073709551615", "integer `18446744073709551615`"},
                                         {"0.0", "floating point `0.0`"},
                                         {"2.5", "floating point `2.5`"},
                                         {"1e3", "floating point `1000.0`"},
                                         {R"("a\"b")", R"(string "a\"b")"},
                                         {"[1]", "sequence"},
                                         {"{}", "map"}}) {
    EXPECT_EQ(describe_found(Json::parse(c.json)), c.found) << c.json;
  }
}

TEST(JsonKinds, IntegerKindsKeepTheirRanges) {
  // The three accepted values sit on a limit: 4294967295 is 2^32 - 1, -2147483648 is -2^31 and
  // 18446744073709551615 is 2^64 - 1.
  EXPECT_EQ(as_u32(Json::parse("4294967295")).value(), 4294967295u);
  EXPECT_EQ(as_i32(Json::parse("-2147483648")).value(), -2147483648);
  EXPECT_EQ(as_u64(Json::parse("18446744073709551615")).value(), 18446744073709551615ull);
  // An integer outside the range is an "invalid value"; anything that is not an integer is an
  // "invalid type", even 1.0, which has no fraction to lose.
  EXPECT_EQ(as_u32(Json::parse("-1")).error(), "invalid value: integer `-1`, expected u32");
  EXPECT_EQ(as_i32(Json::parse("2147483648")).error(), "invalid value: integer `2147483648`, expected i32");
  EXPECT_EQ(as_u64(Json::parse("-1")).error(), "invalid value: integer `-1`, expected u64");
  EXPECT_EQ(as_u64(Json::parse("1.0")).error(), "invalid type: floating point `1.0`, expected u64");
  EXPECT_EQ(as_u32(Json::parse("\"1\"")).error(), "invalid type: string \"1\", expected u32");
}

TEST(JsonKinds, CompactDumpNeverThrowsOnBadUtf8) {
  // The literal is split because a hex escape takes every hex digit after it: unsplit, \xff and b
  // would be read as one escape.
  Json value = std::string("a\xff" "b");
  EXPECT_EQ(dump_compact(value), "\"a\xEF\xBF\xBD" "b\"");
}

// The compact dump copies plain runs eight bytes at a time; whatever the
// text, it must write exactly what the library's own serializer writes.
TEST(JsonKinds, CompactDumpMatchesTheLibrarySerializer) {
  std::string every_control;
  for (int c = 0; c < 0x20; ++c) every_control += static_cast<char>(c);
  std::vector<Json> values = {
      Json(nullptr), Json(true), Json(-0.0), Json(1.5), Json(-7), Json(18446744073709551615ull),
      Json(""), Json("plain text longer than one word"), Json(every_control), Json("\"\\/\x7f"),
      Json("caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"), Json(std::string("a\xff" "b\xC3")),
      Json::parse(R"({"b":[1,{"x":"y\n"},[]],"a":{},"":null})"),
  };
  // Each escape at every offset within and across the eight-byte words.
  for (std::size_t at = 0; at < 17; ++at) {
    // Offsets 0 to 16 cover two whole words and the start of a third. At offset 7 the two bytes of
    // \xC3\xA9 fall on either side of a word boundary.
    for (const char* special : {"\"", "\\", "\n", "\x01", "\xC3\xA9"}) {
      values.push_back(Json(std::string(at, 'a') + special + std::string(9, 'b')));
    }
  }
  for (const Json& value : values) {
    EXPECT_EQ(dump_compact(value), value.dump(-1, ' ', false, Json::error_handler_t::replace)) << value.dump();
  }
  Json object = Json::object();
  object["key with \"quote\""] = std::string(100000, 'x') + "\t";
  EXPECT_EQ(dump_compact(object), object.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace
}  // namespace nebri::json
