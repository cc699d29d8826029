// The locale names that the web view gets as its preferred language tags.
#include <gtest/gtest.h>

#include "lib/core/language_tags.h"

namespace nebri {
namespace {

TEST(LanguageTags, LocaleNamesBecomeOrderedTags) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> tags;
  };
  // The charset after the dot and the modifier after @ are dropped, underscores become hyphens,
  // and C and POSIX give no tag. Duplicates keep their first place: pt_BR.UTF-8 and pt_BR give one
  // pt-BR, and ja, ja_JP, ja gives ja, ja-JP.
  const Case cases[] = {
      {{"pt_BR.UTF-8", "pt_BR", "pt.UTF-8", "pt", "C"}, {"pt-BR", "pt"}},
      {{"de_DE.UTF-8", "de_DE", "de.UTF-8", "de", "en_US", "en", "C"}, {"de-DE", "de", "en-US", "en"}},
      {{"sr_RS.UTF-8@latin", "sr_RS@latin", "sr_RS", "sr", "C"}, {"sr-RS", "sr"}},
      {{"C.UTF-8", "C"}, {}},
      {{"POSIX"}, {}},
      {{"ja", "ja_JP", "ja"}, {"ja", "ja-JP"}},
      {{"zh_Hant_TW"}, {"zh-Hant-TW"}},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(preferred_language_tags(c.names), c.tags) << ::testing::PrintToString(c.names);
}

}  // namespace
}  // namespace nebri
