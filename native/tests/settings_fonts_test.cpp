// The installed font families, read through a private font configuration
// that lists only a test folder of fonts copied from Debian's DejaVu set.
#include <stdlib.h>

#include <vector>

#include "documents_test_support.h"
#include "settings/font_families.h"

namespace nebri::settings {
namespace {

namespace fs = std::filesystem;
using documents::testing::read_bytes;
using documents::testing::write_bytes;

const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu";

// Replaces every occurrence of a name in the font's name records (Mac Roman
// and UTF-16BE) by one of the same length, as an edit in place would.
std::string rename_family(std::string font, const std::string& old_name, const std::string& mac_roman,
                          const std::string& utf16be) {
  auto replace_all = [&](const std::string& from, const std::string& to) {
    for (std::size_t at = font.find(from); at != std::string::npos; at = font.find(from, at + to.size())) {
      font.replace(at, from.size(), to);
    }
  };
  std::string old_utf16;
  for (char c : old_name) old_utf16 += std::string{'\0', c};
  replace_all(old_name, mac_roman);
  replace_all(old_utf16, utf16be);
  return font;
}

std::string utf16be_of_ascii(const std::string& text) {
  std::string out;
  for (char c : text) out += std::string{'\0', c};
  return out;
}

class InstalledFonts : public documents::testing::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    if (!fs::exists(kDejaVu / "DejaVuSansMono.ttf")) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    fs::create_directories(fonts());
    std::string config = root_ / "fonts.conf";
    write_bytes(config,
                "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                "<fontconfig><dir>" + fonts().string() + "</dir><cachedir>" + (root_ / "cache").string() +
                "</cachedir></fontconfig>\n");
    const char* old = std::getenv("FONTCONFIG_FILE");
    if (old != nullptr) old_config_ = old;
    ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
  }
  void TearDown() override {
    if (old_config_) ::setenv("FONTCONFIG_FILE", old_config_->c_str(), 1);
    else ::unsetenv("FONTCONFIG_FILE");
    TempHomeTest::TearDown();
  }

  fs::path fonts() const { return root_ / "fonts"; }
  void copy_font(const std::string& name) { fs::copy_file(kDejaVu / name, fonts() / name); }

  std::optional<std::string> old_config_;
};

TEST_F(InstalledFonts, StylesOfOneFamilyGiveOneName) {
  copy_font("DejaVuSansMono.ttf");
  copy_font("DejaVuSansMono-Bold.ttf");
  EXPECT_EQ(installed_font_families(), (std::vector<std::string>{"DejaVu Sans Mono"}));
}

TEST_F(InstalledFonts, NoFontsGiveNoNames) { EXPECT_TRUE(installed_font_families().empty()); }

TEST_F(InstalledFonts, EveryFamilyNameOfEveryFace) {
  if (!fs::exists(kDejaVu / "DejaVuMathTeXGyre.ttf")) GTEST_SKIP() << "fonts-dejavu-extra is not installed";
  for (const auto& entry : fs::directory_iterator(kDejaVu)) copy_font(entry.path().filename());
  EXPECT_EQ(installed_font_families(),
            (std::vector<std::string>{"DejaVu Math TeX Gyre", "DejaVu Sans", "DejaVu Sans Condensed",
                                      "DejaVu Sans Light", "DejaVu Sans Mono", "DejaVu Serif",
                                      "DejaVu Serif Condensed"}));
}

TEST_F(InstalledFonts, AsciiCaseVariantsMergeButAccentedCaseVariantsStay) {
  const std::string name = "DejaVu Sans Mono";
  std::string original = read_bytes(kDejaVu / "DejaVuSansMono.ttf");
  write_bytes(fonts() / "upper.ttf",
              rename_family(original, name, "DEJAVU SANS MONO", utf16be_of_ascii("DEJAVU SANS MONO")));
  copy_font("DejaVuSansMono.ttf");
  auto merged = installed_font_families();
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_TRUE(merged[0] == "DejaVu Sans Mono" || merged[0] == "DEJAVU SANS MONO") << merged[0];

  fs::remove_all(fonts());
  fs::create_directories(fonts());
  const std::string tail = utf16be_of_ascii("ejaVu Sans Mono");
  // "ÉejaVu Sans Mono" and "éejaVu Sans Mono": Mac Roman 0x83 and 0x8E.
  write_bytes(fonts() / "upper-e.ttf",
              rename_family(original, name, "\x83" "ejaVu Sans Mono", std::string("\0\xc9", 2) + tail));
  write_bytes(fonts() / "lower-e.ttf",
              rename_family(original, name, "\x8e" "ejaVu Sans Mono", std::string("\0\xe9", 2) + tail));
  copy_font("DejaVuSans.ttf");
  auto kept = installed_font_families();
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0], "DejaVu Sans");
  std::vector<std::string> accented(kept.begin() + 1, kept.end());
  std::sort(accented.begin(), accented.end());
  EXPECT_EQ(accented, (std::vector<std::string>{"\xc3\x89" "ejaVu Sans Mono", "\xc3\xa9" "ejaVu Sans Mono"}));
}

TEST(FontFamilyOrder, SortsByFullLowerCaseAndDropsAsciiCaseRepeats) {
  struct Case {
    std::vector<std::string> gathered;
    std::vector<std::string> answer;
  };
  const Case cases[] = {
      {{"b", "A", "a", "B"}, {"A", "b"}},
      {{"\xc3\xa9 x", "\xc3\x89 x", "e x"}, {"e x", "\xc3\xa9 x", "\xc3\x89 x"}},  // é x, É x stay, in order
      {{"Mono", "Mono Bold", "mono"}, {"Mono", "Mono Bold"}},
      {{"Zed", "\xc3\x84rial", "arial"}, {"arial", "Zed", "\xc3\x84rial"}},  // "ä" sorts after ASCII
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(sorted_unique_font_families(c.gathered), c.answer);
}

}  // namespace
}  // namespace nebri::settings
