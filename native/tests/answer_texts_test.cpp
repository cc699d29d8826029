// The long strings of answers kept for their page to fetch.
#include "lib/core/answer_texts.h"

#include <gtest/gtest.h>

#include <optional>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace nebri {
namespace {

TEST(AnswerTexts, EachIsTakenOnceByItsOwnWindowsPage) {
  const std::string text(100000, 'x');
  // A name is 32 lowercase hexadecimal digits.
  std::string name = keep_answer_text("main", text);
  EXPECT_EQ(name.size(), 32u);
  EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Another window's page gets nothing, and the text stays for its own.
  EXPECT_FALSE(take_answer_text(name, "tab-preview-1"));
  auto taken = take_answer_text(name, "main");
  ASSERT_TRUE(taken);
  // Dereferenced twice because the optional holds a pointer to the kept text and not the text
  // itself.
  EXPECT_EQ(**taken, text);
  EXPECT_FALSE(take_answer_text(name, "main"));
}

TEST(AnswerTexts, NamesDifferAndAPageThatGoesDropsItsOwn) {
  std::set<std::string> names;
  // The same text is kept each time and the set would merge equal names, so a count of 100 shows
  // that a name does not follow from window and text alone.
  for (int i = 0; i < 100; ++i) names.insert(keep_answer_text("main", "a"));
  EXPECT_EQ(names.size(), 100u);
  std::string other = keep_answer_text("detached-1", "b");
  drop_answer_texts("main");
  for (const auto& name : names) EXPECT_FALSE(take_answer_text(name, "main"));
  // Dropping is by window: the string of the other label outlives it.
  auto kept = take_answer_text(other, "detached-1");
  ASSERT_TRUE(kept);
  EXPECT_EQ(**kept, "b");
}

TEST(AnswerTexts, APartQueryIsFromAndItsFirstByteOnly) {
  struct Case {
    std::string_view query;
    std::optional<std::size_t> from;  // absent: refused
  };
  // The largest accepted number is 2^64 - 1, which equals SIZE_MAX where size_t has 64 bits. One
  // more must be refused and not wrap round to 0. Zero is written only as "0", so "00" and "01"
  // fail, as do signs, spaces, fractions, exponents and a second parameter.
  const Case cases[] = {
      {"from=0", 0},
      {"from=1048576", 1048576},
      {"from=18446744073709551615", SIZE_MAX},
      {"from=", std::nullopt},
      {"from=-1", std::nullopt},
      {"from=+1", std::nullopt},
      {"from=01", std::nullopt},
      {"from=00", std::nullopt},
      {"from=1.5", std::nullopt},
      {"from=1e3", std::nullopt},
      {"from=0x10", std::nullopt},
      {"from=abc", std::nullopt},
      {"from= 1", std::nullopt},
      {"from=1 ", std::nullopt},
      {"from=1&to=2", std::nullopt},
      {"to=2", std::nullopt},
      {"From=1", std::nullopt},
      {"", std::nullopt},
      {"from=18446744073709551616", std::nullopt},
      {"from=99999999999999999999999", std::nullopt},
  };
  for (const auto& [query, from] : cases) {
    auto start = answer_text_part_start(query);
    if (from) {
      ASSERT_TRUE(start.ok()) << query;
      EXPECT_EQ(*start, *from) << query;
    } else {
      ASSERT_FALSE(start.ok()) << query;
      // Every refusal gives the same text, whatever was wrong with the query.
      EXPECT_EQ(start.error(), "an answer text part is asked for as from=N, N its first byte in decimal digits")
          << query;
    }
  }
}

// A part carries the whole string with an offset and a size, and this cuts out the piece they
// describe. It dereferences the text, so it is meant for a part that was found.
std::string part_text(const AnswerTextPart& part) { return part.text->substr(part.from, part.size); }

TEST(AnswerTexts, PartsAreServedInTurnAndTheLastOneForgetsTheString) {
  // Ten bytes in parts of four give 0 to 3, 4 to 7 and a short last part of 8 and 9.
  std::string name = keep_answer_text("main", "abcdefghij");
  auto first = take_answer_text_part(name, "main", 0, 4);
  ASSERT_EQ(first.found, AnswerTextPart::Found::kPart);
  EXPECT_EQ(part_text(first), "abcd");
  // Another window's page gets nothing, and a part may be asked for again.
  EXPECT_EQ(take_answer_text_part(name, "tab-preview-1", 4, 4).found, AnswerTextPart::Found::kNoText);
  EXPECT_EQ(part_text(take_answer_text_part(name, "main", 4, 4)), "efgh");
  EXPECT_EQ(part_text(take_answer_text_part(name, "main", 4, 4)), "efgh");
  auto last = take_answer_text_part(name, "main", 8, 4);
  ASSERT_EQ(last.found, AnswerTextPart::Found::kPart);
  EXPECT_EQ(part_text(last), "ij");
  // Served from the kept bytes, the last part holds them after they are forgotten.
  EXPECT_EQ(last.text->size(), 10u);
  EXPECT_EQ(take_answer_text_part(name, "main", 0, 4).found, AnswerTextPart::Found::kNoText);
  EXPECT_FALSE(take_answer_text(name, "main"));
}

TEST(AnswerTexts, APartOutsideTheStringIsRefusedAndForgetsIt) {
  struct Case {
    std::size_t from;
    std::size_t part_bytes;
  };
  // For a string of six bytes, 6 is the first offset past the end and 7 lies beyond it. SIZE_MAX
  // catches a bounds check that adds the part size first, as SIZE_MAX + 4 wraps to 3. The last
  // case starts within the string but asks for parts of no bytes.
  const Case cases[] = {{6, 4}, {7, 4}, {SIZE_MAX, 4}, {0, 0}};
  for (const auto& [from, part_bytes] : cases) {
    // A fresh string for each case, because the refusal makes the store forget it.
    std::string name = keep_answer_text("main", "abcdef");
    // Another window's page gets nothing, and the string stays for its own.
    EXPECT_EQ(take_answer_text_part(name, "tab-preview-1", from, part_bytes).found, AnswerTextPart::Found::kNoText);
    EXPECT_EQ(take_answer_text_part(name, "main", from, part_bytes).found, AnswerTextPart::Found::kOutside) << from;
    // The page gives up a string at its first refused part: it is not kept on.
    EXPECT_EQ(take_answer_text_part(name, "main", 0, 4).found, AnswerTextPart::Found::kNoText) << from;
  }
  EXPECT_EQ(take_answer_text_part(std::string(32, '0'), "main", 0, 4).found, AnswerTextPart::Found::kNoText);
}

TEST(AnswerTexts, APartThatEndsAtTheEndIsTheLast) {
  std::string name = keep_answer_text("main", "abcdef");
  // 2 + 4 is exactly the length, so this part counts as the last although the first two bytes were
  // never asked for. Reaching the end is what forgets a string, not having served all of it.
  EXPECT_EQ(part_text(take_answer_text_part(name, "main", 2, 4)), "cdef");
  EXPECT_EQ(take_answer_text_part(name, "main", 0, 4).found, AnswerTextPart::Found::kNoText);
  // An empty string is one empty part.
  std::string empty = keep_answer_text("main", "");
  // Offset 0 is also the end of an empty string, yet it is served, whereas offset 6 of a six-byte
  // string is refused. Otherwise an empty answer could not be fetched at all.
  auto only = take_answer_text_part(empty, "main", 0, 4);
  ASSERT_EQ(only.found, AnswerTextPart::Found::kPart);
  EXPECT_EQ(only.size, 0u);
  EXPECT_EQ(take_answer_text_part(empty, "main", 0, 4).found, AnswerTextPart::Found::kNoText);
  std::string outside = keep_answer_text("main", "");
  EXPECT_EQ(take_answer_text_part(outside, "main", 1, 4).found, AnswerTextPart::Found::kOutside);
}

TEST(AnswerTexts, AStringThePageWillNotFetchIsDroppedByItsOwnPageOnly) {
  std::string name = keep_answer_text("main", "abcdef");
  // A drop under another window's label has no effect, which the successful fetch after it shows.
  drop_answer_text(name, "tab-preview-1");
  EXPECT_EQ(take_answer_text_part(name, "main", 0, 4).found, AnswerTextPart::Found::kPart);
  drop_answer_text(name, "main");
  // The string was partly fetched before its own page dropped it, and the rest is gone too.
  EXPECT_EQ(take_answer_text_part(name, "main", 4, 4).found, AnswerTextPart::Found::kNoText);
  EXPECT_FALSE(take_answer_text(name, "main"));
}

TEST(AnswerTexts, APageThatGoesDropsAStringFetchedInPart) {
  std::string name = keep_answer_text("main", "abcdef");
  auto first = take_answer_text_part(name, "main", 0, 4);
  // The first part is still held while the store drops everything of this window, so the part's
  // share of the string is what keeps the bytes alive.
  drop_answer_texts("main");
  EXPECT_EQ(take_answer_text_part(name, "main", 4, 4).found, AnswerTextPart::Found::kNoText);
  // The part being served keeps its bytes.
  EXPECT_EQ(part_text(first), "abcd");
}

}  // namespace
}  // namespace nebri
