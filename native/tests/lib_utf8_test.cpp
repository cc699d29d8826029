// The UTF-8 rules every subsystem shares: what is well formed, and the two
// repairs (one U+FFFD per bad byte, or per maximal ill-formed subsequence).
#include <gtest/gtest.h>

#include <string>

#include "lib/utf8.h"

namespace nebri {
namespace {

constexpr const char* kFffd = "\xef\xbf\xbd";

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::size_t first_length;  // utf8_sequence_length of the whole text
  std::string per_byte;      // replace_invalid_utf8
  std::string lossy;         // lossy_utf8
};

std::string fffd(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += kFffd;
  return out;
}

TEST(Utf8, SequencesAndBothRepairs) {
  const Utf8Case cases[] = {
      {"ascii", "ab", 1, "ab", "ab"},
      {"two bytes", "\xc3\xa9", 2, "\xc3\xa9", "\xc3\xa9"},
      {"four bytes", "\xf0\x9f\x98\x80", 4, "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      {"lone continuation", "\x80" "a", 0, fffd(1) + "a", fffd(1) + "a"},
      {"overlong lead", "\xc0\xaf", 0, fffd(2), fffd(2)},
      {"truncated three bytes", "\xe2\x82" "A", 0, fffd(2) + "A", fffd(1) + "A"},
      {"truncated at the end", "a\xf0\x9f\x98", 1, "a" + fffd(3), "a" + fffd(1)},
      {"surrogate", "\xed\xa0\x80", 0, fffd(3), fffd(3)},
      {"above U+10FFFF", "\xf4\x90\x80\x80", 0, fffd(4), fffd(4)},
      {"overlong three bytes", "\xe0\x80\xaf", 0, fffd(3), fffd(3)},
      {"byte that never leads", "\xff" "b", 0, fffd(1) + "b", fffd(1) + "b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_sequence_length(c.bytes), c.first_length) << c.name;
    EXPECT_EQ(is_valid_utf8(c.bytes), c.per_byte == c.bytes) << c.name;
    EXPECT_EQ(replace_invalid_utf8(c.bytes), c.per_byte) << c.name;
    EXPECT_EQ(lossy_utf8(c.bytes), c.lossy) << c.name;
  }
}

}  // namespace
}  // namespace nebri
