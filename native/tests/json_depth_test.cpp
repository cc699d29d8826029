// JSON from outside the program is refused beyond one nesting depth, before
// any walk over it could exhaust the stack.
#include <gtest/gtest.h>

#include <string>

#include "documents_test_support.h"
#include "lib/core/single_instance.h"
#include "lib/json_parse.h"

namespace nebri {
namespace {

std::string nested_arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string nested_objects(std::size_t depth) {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += "{\"a\":";
  text += "1";
  text += std::string(depth, '}');
  return text;
}

TEST(JsonDepth, TheLimitHoldsForArraysAndObjects) {
  struct Case {
    std::string name;
    std::string text;
    bool accepted;
  };
  const Case cases[] = {
      {"arrays at the limit", nested_arrays(json::kMaxJsonDepth), true},
      {"objects at the limit", nested_objects(json::kMaxJsonDepth), true},
      {"arrays one deeper", nested_arrays(json::kMaxJsonDepth + 1), false},
      {"objects one deeper", nested_objects(json::kMaxJsonDepth + 1), false},
      {"100000 arrays", nested_arrays(100000), false},
      {"a deep value after a key", "{\"path\":" + nested_arrays(1000000) + ",\"b\":1}", false},
  };
  for (const auto& c : cases) {
    auto parsed = json::parse_json(c.text);
    EXPECT_EQ(parsed.ok(), c.accepted) << c.name;
    if (!parsed.ok()) {
      EXPECT_EQ(parsed.error(), "JSON nested deeper than 512 levels") << c.name;
    }
  }
}

TEST(JsonDepth, AHandOverLineTooDeepIsRefused) {
  auto line = "{\"args\":" + nested_arrays(80000) + ",\"cwd\":\"/\"}";
  EXPECT_FALSE(decode_hand_over(line).ok());
}

class JsonDepthInvoke : public documents::testing::TempHomeTest {};

TEST_F(JsonDepthInvoke, ArgumentsTooDeepAreAnArgumentErrorNotACrash) {
  // Through standard input, since one command-line argument is limited to 128 KiB.
  std::string args = "{\"path\":" + nested_arrays(1000000) + ",\"other\":1}";
  auto outcome = documents::testing::run_invoke(root_, "read_file_text", "-", {.standard_input = &args});
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_EQ(outcome.output, "");
  // A stored file as deep reads as damaged: the state is the empty record.
  documents::testing::write_bytes(state_file(), "{\"openPaths\":" + nested_arrays(200000) + "}");
  auto state = documents::testing::run_invoke(root_, "saved_app_state", "{}");
  EXPECT_EQ(state.exit_code, 0);
  EXPECT_EQ(state.output.rfind("{\"openPaths\":[],", 0), 0u) << state.output;
}

}  // namespace
}  // namespace nebri
