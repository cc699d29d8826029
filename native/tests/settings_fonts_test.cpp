// The installed font families, read through a private font configuration
// that lists only a test folder of fonts copied from Debian's DejaVu set.
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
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
    const char* old = std::getenv("FONTCONFIG_FILE");
    if (old != nullptr) old_config_ = old;
    use_config(write_config("<dir>" + fonts().string() + "</dir>"));
  }
  void TearDown() override {
    if (old_config_) ::setenv("FONTCONFIG_FILE", old_config_->c_str(), 1);
    else ::unsetenv("FONTCONFIG_FILE");
    TempHomeTest::TearDown();
  }

  fs::path fonts() const { return root_ / "fonts"; }

  // The names, or a failure naming the error.
  std::vector<std::string> installed() {
    auto names = installed_font_families();
    EXPECT_TRUE(names) << names.error();
    return names ? *names : std::vector<std::string>{};
  }

  void use_config(const std::string& path) { ::setenv("FONTCONFIG_FILE", path.c_str(), 1); }
  void copy_font(const std::string& name, const fs::path& folder = {}) {
    fs::create_directories(fonts() / folder);
    fs::copy_file(kDejaVu / name, fonts() / folder / name);
  }

  // A private configuration with these elements and a cache folder of its own.
  std::string write_config(const std::string& elements) {
    std::string config = root_ / "fonts.conf";
    write_bytes(config, "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                        "<fontconfig>" + elements + "<cachedir>" + (root_ / "cache").string() +
                        "</cachedir></fontconfig>\n");
    return config;
  }

  std::optional<std::string> old_config_;
};

TEST_F(InstalledFonts, StylesOfOneFamilyGiveOneName) {
  copy_font("DejaVuSansMono.ttf");
  copy_font("DejaVuSansMono-Bold.ttf");
  EXPECT_EQ(installed(), (std::vector<std::string>{"DejaVu Sans Mono"}));
}

TEST_F(InstalledFonts, NoFontsGiveNoNames) { EXPECT_TRUE(installed().empty()); }

TEST_F(InstalledFonts, EveryFamilyNameOfEveryFace) {
  if (!fs::exists(kDejaVu / "DejaVuMathTeXGyre.ttf")) GTEST_SKIP() << "fonts-dejavu-extra is not installed";
  for (const auto& entry : fs::directory_iterator(kDejaVu)) copy_font(entry.path().filename());
  EXPECT_EQ(installed(),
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
  auto merged = installed();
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
  auto kept = installed();
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0], "DejaVu Sans");
  std::vector<std::string> accented(kept.begin() + 1, kept.end());
  std::sort(accented.begin(), accented.end());
  EXPECT_EQ(accented, (std::vector<std::string>{"\xc3\x89" "ejaVu Sans Mono", "\xc3\xa9" "ejaVu Sans Mono"}));
}

TEST_F(InstalledFonts, APipeNamedLikeAFontIsNeverOpened) {
  // The font library opened such a pipe to read it and waited for a writer
  // for good. Fonts beside it, below it and in clean folders below a tainted
  // one are all still listed.
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, fs::path>> fonts;
    fs::path pipe;
    std::vector<std::string> answer;
  };
  const Case cases[] = {
      {"pipe beside a font", {{"DejaVuSansMono.ttf", ""}}, "trap.ttf", {"DejaVu Sans Mono"}},
      {"pipe in a subfolder",
       {{"DejaVuSansMono.ttf", ""}, {"DejaVuSans.ttf", "sub"}, {"DejaVuSerif.ttf", "sub/deeper"}},
       "sub/trap.ttf",
       {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"}},
  };
  for (const auto& c : cases) {
    fs::remove_all(fonts());
    fs::create_directories(fonts());
    for (const auto& [name, folder] : c.fonts) copy_font(name, folder);
    ASSERT_EQ(::mkfifo((fonts() / c.pipe).c_str(), 0666), 0) << c.label;
    auto started = std::chrono::steady_clock::now();
    auto names = installed_font_families(std::chrono::seconds(60));
    ASSERT_TRUE(names) << c.label << ": " << names.error();
    EXPECT_EQ(*names, c.answer) << c.label;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30)) << c.label;
  }
}

TEST_F(InstalledFonts, AConfigurationThatNeverEndsIsGivenUpAtTheLimit) {
  // A configuration read without end, or 20,000 missing font folders, held
  // the worker (and the memory it grew) for minutes or for good.
  std::string missing;
  for (int i = 0; i < 20000; ++i) missing += "<dir>" + (root_ / "missing" / std::to_string(i)).string() + "</dir>";
  struct Case {
    const char* label;
    std::string config;
    bool never_ends;  // can never be read whole: an error, whatever the machine
  };
  const Case cases[] = {
      {"/dev/zero", "/dev/zero", true},
      {"20,000 missing folders", write_config(missing), false},
  };
  for (const auto& c : cases) {
    use_config(c.config);
    auto started = std::chrono::steady_clock::now();
    auto names = installed_font_families(std::chrono::seconds(2));
    auto took = std::chrono::steady_clock::now() - started;
    // Given up, or done within the limit; never later than the limit.
    if (c.never_ends) {
      EXPECT_FALSE(names) << c.label;
    }
    if (!names) {
      EXPECT_EQ(names.error(), kFontListTimedOutText) << c.label;
    }
    EXPECT_LT(took, std::chrono::seconds(20)) << c.label;
  }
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
