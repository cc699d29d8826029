// The long strings of answers kept for their page to fetch.
#include "lib/core/answer_texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace nebri {
namespace {

TEST(AnswerTexts, EachIsTakenOnceByItsOwnWindowsPage) {
  const std::string text(100000, 'x');
  std::string name = keep_answer_text("main", text);
  EXPECT_EQ(name.size(), 32u);
  EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Another window's page gets nothing, and the text stays for its own.
  EXPECT_FALSE(take_answer_text(name, "tab-preview-1"));
  auto taken = take_answer_text(name, "main");
  ASSERT_TRUE(taken);
  EXPECT_EQ(**taken, text);
  EXPECT_FALSE(take_answer_text(name, "main"));
}

TEST(AnswerTexts, NamesDifferAndAPageThatGoesDropsItsOwn) {
  std::set<std::string> names;
  for (int i = 0; i < 100; ++i) names.insert(keep_answer_text("main", "a"));
  EXPECT_EQ(names.size(), 100u);
  std::string other = keep_answer_text("detached-1", "b");
  drop_answer_texts("main");
  for (const auto& name : names) EXPECT_FALSE(take_answer_text(name, "main"));
  auto kept = take_answer_text(other, "detached-1");
  ASSERT_TRUE(kept);
  EXPECT_EQ(**kept, "b");
}

}  // namespace
}  // namespace nebri
