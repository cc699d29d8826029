// Start-up pieces without a window: asset lookup, capability, file
// arguments and the window restore rule.
#include <gtest/gtest.h>
#include <brotli/encode.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "documents/commands.h"
#include "documents/restore_window.h"
#include "lib/core/asset_lookup.h"
#include "lib/core/capability.h"
#include "lib/core/file_args.h"

namespace nebri {
namespace {

namespace fs = std::filesystem;
using documents::MainWindowOps;
using documents::Point;
using documents::WorkArea;
using documents::restore_window_geometry;
using documents::window_coordinate_in_range;

// Gives back the text as one Brotli stream, the form in which the asset table holds its files.
std::string compressed(const std::string& text) {
  size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 64;
  std::string out(size, '\0');
  // `size` goes in as the room in `out` and comes back as the number of bytes written, so the
  // resize below cuts off the unused tail. Without it the blob would end in stray zero bytes.
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const uint8_t*>(text.data()), &size, reinterpret_cast<uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

// A small asset table built in memory. The entries in `table_` hold raw pointers into `blobs_`, so
// neither `blobs_` nor its strings may change once SetUp has run.
class Assets : public testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [key, body] : std::vector<std::pair<std::string, std::string>>{
             {"/assets/main-Ab1.js", "console.log(1)"},
             {"/favicon.png", "\x89PNG\r\n\x1a\n...."},
             {"/index.html", "<!doctype html>"},
             {"/tab-preview.html", "<p>preview</p>"}}) {
      blobs_.push_back(compressed(body));
      keys_.push_back(key);
    }
    // A second loop, because the pointers are only good once `blobs_` has stopped growing: a
    // push_back can move the strings, and a short string keeps its bytes inside the string object
    // itself, so they would move with it.
    for (size_t i = 0; i < keys_.size(); ++i) {
      table_.push_back({keys_[i], reinterpret_cast<const unsigned char*>(blobs_[i].data()), blobs_[i].size()});
    }
  }
  std::vector<std::string> keys_, blobs_;
  std::vector<EmbeddedAsset> table_;
};

// A path is percent-decoded (%2D is "-"), an empty path or "/" means the index page, and a page is
// found without its ".html", with or without a trailing slash. A path that matches no key still
// succeeds and gets /index.html, so a missing script is not reported as an error here.
TEST_F(Assets, RequestPathsFindTheirFiles) {
  struct Case {
    const char* path;
    const char* key;
  };
  for (const auto& c : std::vector<Case>{{"/", "/index.html"},
                                         {"", "/index.html"},
                                         {"/index.html", "/index.html"},
                                         {"/tab-preview", "/tab-preview.html"},
                                         {"/tab-preview/", "/tab-preview.html"},
                                         {"/assets/main%2DAb1.js", "/assets/main-Ab1.js"},
                                         {"/no/such/file.js", "/index.html"}}) {
    auto served = serve_asset(table_, c.path);
    ASSERT_TRUE(served.ok()) << c.path;
    EXPECT_EQ(served->key, c.key) << c.path;
  }
}

TEST_F(Assets, ServedFilesAreDecompressedWithTheirType) {
  auto script = serve_asset(table_, "/assets/main-Ab1.js");
  EXPECT_EQ(script->body, "console.log(1)");
  EXPECT_EQ(script->content_type, "text/javascript");
  EXPECT_EQ(serve_asset(table_, "/favicon.png")->content_type, "image/png");
  EXPECT_EQ(asset_content_type("/assets/KaTeX_Main-Regular.woff2", ""), "font/woff2");
  // This name has no extension to go by, so the type has to come from the first bytes of the
  // content.
  EXPECT_EQ(asset_content_type("/blob", "wOFF...."), "font/woff");
}

// The key is present, so the lookup gets as far as decompressing. Bytes that are no Brotli stream
// must then come back as a failed result.
TEST_F(Assets, DamagedBlobIsAnErrorNotACrash) {
  const unsigned char junk[] = {0xff, 0x00, 0x12, 0x34};
  std::vector<EmbeddedAsset> table{{"/index.html", junk, sizeof junk}};
  EXPECT_FALSE(serve_asset(table, "/").ok());
}

// %ff decodes to a byte that can't occur in UTF-8 and becomes U+FFFD, three bytes long. A "%"
// without two hex digits after it is no escape and stays as written.
TEST(PercentDecode, InvalidSequencesBecomeReplacementCharacters) {
  EXPECT_EQ(percent_decode("a%20b"), "a b");
  EXPECT_EQ(percent_decode("%ff"), "\xEF\xBF\xBD");
  EXPECT_EQ(percent_decode("100%"), "100%");
  EXPECT_EQ(percent_decode("%zz"), "%zz");
}

// The pattern has to cover the whole label, so a leading "x" or a trailing "2" fails. A "*" also
// matches nothing at all, as "detached-" shows, and a pattern may hold several: in the last case
// they take "XX" and "YY".
TEST(Capability, LabelsMatchByGlob) {
  EXPECT_TRUE(label_matches("detached-*", "detached-"));
  EXPECT_TRUE(label_matches("detached-*", "detached-1234-abcd"));
  EXPECT_FALSE(label_matches("detached-*", "xdetached-1"));
  EXPECT_TRUE(label_matches("main", "main"));
  EXPECT_FALSE(label_matches("main", "main2"));
  EXPECT_TRUE(label_matches("a*b*c", "aXXbYYc"));
}

TEST(Capability, OperationsAreCheckedByWindowLabel) {
  // The exact count makes any added or dropped grant fail here, so a change to the list has to
  // change this number too.
  EXPECT_EQ(granted_operations().size(), 103u);
  EXPECT_TRUE(operation_allowed("window|set_position", "detached-42"));
  EXPECT_TRUE(operation_allowed("window|set_focus", "tab-preview-42"));
  // The same operation is allowed for "detached-42" above: the answer depends on the pair of
  // operation and label, not on the operation alone.
  EXPECT_FALSE(operation_allowed("window|set_position", "settings"));
  EXPECT_FALSE(operation_allowed("window|set_size", "main"));
  EXPECT_FALSE(operation_allowed("window|maximize", "main"));
  EXPECT_FALSE(operation_allowed("fs|remove", "main"));
  EXPECT_EQ(operation_refused_text("window|set_size"), "Command window|set_size not allowed by ACL");
}

// Gives each test an empty folder of its own. The process id keeps test binaries running at the
// same time apart, and the test name separates the tests within one of them.
class TempFolder : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("nebri-startup-" + std::to_string(getpid()) + "-" +
                                         testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a run that was cut short may have left a folder of this name
    // behind.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

using FileArgs = TempFolder;

TEST_F(FileArgs, KeepsExistingFilesAsCanonicalPaths) {
  std::ofstream(root_ / "a.txt") << "a";
  fs::create_directory(root_ / "folder");
  fs::create_symlink(root_ / "a.txt", root_ / "link.txt");
  // Relative names are resolved against `root_`. The missing file, the folder and the running
  // program's own path are dropped; the other three all lead to a.txt.
  auto paths = file_paths_from_args({"a.txt", "missing.txt", "folder", "link.txt", "./a.txt",
                                     fs::canonical("/proc/self/exe").string()},
                                    root_);
  auto a = fs::canonical(root_ / "a.txt").string();
  // Three equal entries: the link is resolved to its target, and duplicates are kept.
  EXPECT_EQ(paths, (std::vector<std::string>{a, a, a}));
}

TEST_F(FileArgs, NonUtf8PathsComeBackWithReplacementCharacters) {
  // A lone 0xE9 byte is allowed in a Linux file name but is not valid UTF-8, so the returned text
  // no longer names the file on disk.
  fs::path odd = root_ / "caf\xe9.txt";
  std::ofstream(odd) << "x";
  auto paths = file_paths_from_args({odd.string()});
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_NE(paths[0].find("caf\xEF\xBF\xBD.txt"), std::string::npos);
}

TEST(RestoreWindow, TheRangeLimitIs30000AwayFromZero) {
  EXPECT_TRUE(window_coordinate_in_range(29999));
  EXPECT_TRUE(window_coordinate_in_range(-29999));
  EXPECT_FALSE(window_coordinate_in_range(30000));
  EXPECT_FALSE(window_coordinate_in_range(-30000));
  // The smallest int, written as a subtraction because 2147483648 does not fit an int. It has no
  // positive counterpart, so a range check that simply negated the value would overflow.
  EXPECT_FALSE(window_coordinate_in_range(-2147483647 - 1));
}

// Stands in for the main window and notes each change as text, so a test can compare both the
// values and the order of the calls.
struct RecordingWindow : MainWindowOps {
  std::vector<std::string> calls;
  // Left empty, it means that no work area is known, and the stored values are then not fitted.
  std::optional<WorkArea> area;
  bool exists() override { return true; }
  std::optional<WorkArea> work_area(std::optional<Point>) override { return area; }
  void set_size(std::uint32_t w, std::uint32_t h) override {
    calls.push_back("size " + std::to_string(w) + "x" + std::to_string(h));
  }
  void set_position(std::int32_t x, std::int32_t y) override {
    calls.push_back("move " + std::to_string(x) + "," + std::to_string(y));
  }
  void center() override { calls.push_back("center"); }
  void unminimize() override { calls.push_back("unminimize"); }
  void show() override { calls.push_back("show"); }
  void focus() override { calls.push_back("focus"); }
  void maximize() override { calls.push_back("maximize"); }
};

using RestoreFromState = TempFolder;

TEST_F(RestoreFromState, AppliesTheStoredGeometryInOrder) {
  struct Case {
    const char* state;
    std::vector<std::string> calls;
  };
  // A width without a height is ignored, and a size alone does not show the window. Any stored
  // position does, even one out of range, which centers the window instead of moving it.
  // Maximizing comes last, and unreadable state leaves the window alone.
  const std::vector<Case> cases{
      {R"({"windowWidth":900})", {}},
      {R"({"windowWidth":900,"windowHeight":700,"windowMaximized":false})", {"size 900x700"}},
      {R"({"windowX":29999,"windowY":-29999})", {"move 29999,-29999", "unminimize", "show", "focus"}},
      {R"({"windowX":30000,"windowY":5,"windowMaximized":true})", {"center", "unminimize", "show", "focus", "maximize"}},
      {"not json", {}},
  };
  // Both folders point into the test's own, so the state file of whoever runs the test is neither
  // read nor changed.
  AppHandle app;
  app.home = root_;
  app.config_home = root_ / "config";
  for (const auto& c : cases) {
    fs::create_directories(root_ / "config" / "com.nebri.desktop");
    std::ofstream(root_ / "config" / "com.nebri.desktop" / "editor-state.json", std::ios::trunc) << c.state;
    RecordingWindow window;
    restore_window_geometry(app, window);
    EXPECT_EQ(window.calls, c.calls) << c.state;
  }
}

// No stored value can make the window too large to draw or put it off every
// screen: size and position are fitted into the work area and stored so.
TEST_F(RestoreFromState, GeometryIsFittedIntoTheWorkAreaAndStored) {
  struct Case {
    const char* state;
    std::vector<std::string> calls;
    const char* stored;  // the window keys afterwards
  };
  // The work area below spans x 0 to 1280 and y 40 to 800. For an 800x600 window, x may thus go up
  // to 1280 - 800 = 480 and y from 40 to 800 - 600 = 200: (29999, 10) becomes (480, 40), and
  // (-5000, 900) becomes (0, 200). Sizes are cut to 1280x760 first.
  const std::vector<Case> cases{
      {R"({"windowWidth":40000,"windowHeight":32767})", {"size 1280x760"}, "1280 760 - -"},
      {R"({"windowWidth":4294967295,"windowHeight":600})", {"size 1280x600"}, "1280 600 - -"},
      {R"({"windowWidth":800,"windowHeight":600,"windowX":29999,"windowY":10})",
       {"size 800x600", "move 480,40", "unminimize", "show", "focus"}, "800 600 480 40"},
      {R"({"windowWidth":800,"windowHeight":600,"windowX":-5000,"windowY":900})",
       {"size 800x600", "move 0,200", "unminimize", "show", "focus"}, "800 600 0 200"},
      {R"({"windowWidth":800,"windowHeight":600,"windowX":100,"windowY":50})",
       {"size 800x600", "move 100,50", "unminimize", "show", "focus"}, "800 600 100 50"},
  };
  AppHandle app;
  app.home = root_;
  app.config_home = root_ / "config";
  auto file = root_ / "config" / "com.nebri.desktop" / "editor-state.json";
  auto text = [](const std::optional<std::uint32_t>& v) { return v ? std::to_string(*v) : std::string("-"); };
  auto signed_text = [](const std::optional<std::int32_t>& v) { return v ? std::to_string(*v) : std::string("-"); };
  for (const auto& c : cases) {
    fs::create_directories(file.parent_path());
    // Written afresh for each case, since the restore before it may have stored fitted values.
    std::ofstream(file, std::ios::trunc) << c.state;
    RecordingWindow window;
    // The top is at 40, not 0, so that a fit which forgets the area's own offset gives wrong
    // numbers.
    window.area = WorkArea{0, 40, 1280, 760};
    restore_window_geometry(app, window);
    EXPECT_EQ(window.calls, c.calls) << c.state;
    auto state = documents::read_base_app_state(app);
    EXPECT_EQ(text(state.windowWidth) + " " + text(state.windowHeight) + " " + signed_text(state.windowX) + " " +
                  signed_text(state.windowY),
              c.stored)
        << c.state;
  }
  // Values that fit already leave the file as it was.
  std::ofstream(file, std::ios::trunc) << R"({"windowWidth":800,"windowHeight":600})";
  RecordingWindow window;
  window.area = WorkArea{0, 0, 1280, 800};
  restore_window_geometry(app, window);
  std::ifstream in(file);
  // Compared as raw text, so rewriting the same values with other spacing or key order would fail
  // too.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), R"({"windowWidth":800,"windowHeight":600})");
}

// Only x is out of range, yet y goes with it, since half a position is of no use. The size stays.
TEST_F(RestoreFromState, AnOutOfRangePositionIsRemovedFromTheFile) {
  AppHandle app;
  app.home = root_;
  app.config_home = root_ / "config";
  auto state_file = root_ / "config" / "com.nebri.desktop" / "editor-state.json";
  fs::create_directories(state_file.parent_path());
  std::ofstream(state_file) << R"({"windowWidth":800,"windowHeight":600,"windowX":-30000,"windowY":10})";
  RecordingWindow window;
  restore_window_geometry(app, window);
  auto state = documents::read_base_app_state(app);
  EXPECT_FALSE(state.windowX.has_value());
  EXPECT_FALSE(state.windowY.has_value());
  EXPECT_EQ(state.windowWidth, 800u);
  EXPECT_EQ(state.windowHeight, 600u);
}

}  // namespace
}  // namespace nebri
