#include <gtest/gtest.h>

#include "lib/json_kinds.h"

namespace nebri::json {
namespace {

TEST(JsonKinds, FoundValuesAreNamedLikeTheReaderNamesThem) {
  struct Case {
    const char* json;
    const char* found;
  };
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
  EXPECT_EQ(as_u32(Json::parse("4294967295")).value(), 4294967295u);
  EXPECT_EQ(as_i32(Json::parse("-2147483648")).value(), -2147483648);
  EXPECT_EQ(as_u64(Json::parse("18446744073709551615")).value(), 18446744073709551615ull);
  EXPECT_EQ(as_u32(Json::parse("-1")).error(), "invalid value: integer `-1`, expected u32");
  EXPECT_EQ(as_i32(Json::parse("2147483648")).error(), "invalid value: integer `2147483648`, expected i32");
  EXPECT_EQ(as_u64(Json::parse("-1")).error(), "invalid value: integer `-1`, expected u64");
  EXPECT_EQ(as_u64(Json::parse("1.0")).error(), "invalid type: floating point `1.0`, expected u64");
  EXPECT_EQ(as_u32(Json::parse("\"1\"")).error(), "invalid type: string \"1\", expected u32");
}

TEST(JsonKinds, CompactDumpNeverThrowsOnBadUtf8) {
  Json value = std::string("a\xff" "b");
  EXPECT_EQ(dump_compact(value), "\"a\xEF\xBF\xBD" "b\"");
}

}  // namespace
}  // namespace nebri::json
