// The application state file: geometry and workspace saves, the joined
// record and the move of an older tab list into the session store.
#include "documents/commands.h"
#include "documents/records.h"
#include "documents/session_store.h"
#include "documents_test_support.h"

namespace nebri::documents {
namespace {

using testing::names_in;
using testing::read_bytes;
using testing::write_bytes;

// Checks how one saved record is split between the state file and the session store. The tests
// drive the save commands, compare the state file byte for byte or look for fragments in it, and
// read back through saved_app_state, which joins both sources. Window and workspace keys stay in
// the state file, while tabs belong to the store as soon as a manifest exists; the file's own tab
// list counts only before that. Each save builds on the file the previous one left, so the order
// of calls and table rows matters.
class DocumentsAppState : public testing::TempHomeTest {};

// Gives the whole expected file, so key order and the final newline count as well as the values.
// With `rest` empty the workspace keys are null, as before any workspace save; a non-empty `rest`
// has to bring its own leading comma and closing brace.
std::string state_bytes(const std::string& window, const std::string& rest = "") {
  return R"({"openPaths":[],"activePath":null,"sessionTabs":[],"activeTabId":null,)" + window +
         (rest.empty() ? R"(,"workspacePath":null,"sidebarWidth":null})" : rest) + "\n";
}

TEST_F(DocumentsAppState, WindowGeometrySequence) {
  struct Step {
    std::uint32_t width, height;
    std::int32_t x, y;
    bool maximized;
    const char* window;  // the window keys of the file afterwards
  };
  // Rows depend on the ones before them. A size of 500x300 is raised to 640x420. A coordinate of
  // 30000 or -30000 drops the whole position, so x and y both stay at 100,50 while the new size is
  // taken; 29999 either way is accepted. The maximized row changes the flag alone and keeps
  // 900x700, so its 10x10 is not raised to the minimum either. The last row shows that 0,0 is a
  // real position.
  const Step steps[] = {
      {500, 300, 100, 50, false,
       R"("windowWidth":640,"windowHeight":420,"windowX":100,"windowY":50,"windowMaximized":false)"},
      {1200, 800, 30000, 5, false,
       R"("windowWidth":1200,"windowHeight":800,"windowX":100,"windowY":50,"windowMaximized":false)"},
      {1000, 700, 5, -30000, false,
       R"("windowWidth":1000,"windowHeight":700,"windowX":100,"windowY":50,"windowMaximized":false)"},
      {900, 700, -29999, 29999, false,
       R"("windowWidth":900,"windowHeight":700,"windowX":-29999,"windowY":29999,"windowMaximized":false)"},
      {10, 10, 0, 0, true,
       R"("windowWidth":900,"windowHeight":700,"windowX":-29999,"windowY":29999,"windowMaximized":true)"},
      {640, 420, 0, 0, false,
       R"("windowWidth":640,"windowHeight":420,"windowX":0,"windowY":0,"windowMaximized":false)"},
  };
  for (const auto& step : steps) {
    ASSERT_TRUE(save_window_geometry(app_, step.width, step.height, step.x, step.y, step.maximized).ok());
    EXPECT_EQ(read_bytes(state_file()), state_bytes(step.window)) << step.window;
  }
  // The exact set also catches a temporary file left beside the state file by one of the saves.
  EXPECT_EQ(names_in(config_dir()), (std::set<std::string>{"editor-session", "editor-state.json"}));
}

TEST_F(DocumentsAppState, WorkspaceStateClampsAndChecksTheFolder) {
  write_bytes(root_ / "file.txt", "x");
  std::filesystem::create_directories(root_ / "work");
  struct Case {
    std::optional<std::string> path;
    std::uint32_t width;
    std::string expected;  // the two workspace keys of the file
  };
  std::string work = path_in_root("work");
  // Widths are clamped to 180..520, so 100 becomes 180 and 600 becomes 520, while both limits pass
  // as they are. A path that is not an existing folder is stored as null and the save still
  // succeeds. In the NUL row, a path cut at the NUL would name the real folder `work`, so null
  // shows that the whole string is judged.
  const Case cases[] = {
      {work, 100, R"("workspacePath":")" + work + R"(","sidebarWidth":180})"},
      {work, 600, R"("workspacePath":")" + work + R"(","sidebarWidth":520})"},
      {path_in_root("file.txt"), 300, R"("workspacePath":null,"sidebarWidth":300})"},
      {path_in_root("missing"), 180, R"("workspacePath":null,"sidebarWidth":180})"},
      {work + std::string(1, '\0') + "x", 520, R"("workspacePath":null,"sidebarWidth":520})"},
      {std::nullopt, 250, R"("workspacePath":null,"sidebarWidth":250})"},
  };
  // Geometry goes in first so that each workspace save can be seen to leave the window keys alone.
  ASSERT_TRUE(save_window_geometry(app_, 800, 600, 1, 2, false).ok());
  const std::string window =
      R"("windowWidth":800,"windowHeight":600,"windowX":1,"windowY":2,"windowMaximized":false,)";
  for (const auto& c : cases) {
    ASSERT_TRUE(save_workspace_state(app_, c.path, c.width).ok());
    EXPECT_EQ(read_bytes(state_file()),
              R"({"openPaths":[],"activePath":null,"sessionTabs":[],"activeTabId":null,)" + window +
                  c.expected + "\n")
        << c.expected;
  }
}

TEST_F(DocumentsAppState, SavesFailWithTheWriteErrorAndKeepTheFile) {
  ASSERT_TRUE(save_window_geometry(app_, 800, 600, 1, 2, false).ok());
  std::string before = read_bytes(state_file());
  // A default-constructed handle makes both saves return an error; the byte comparison shows that
  // the fixture's own file is untouched by them.
  AppHandle unknown;
  EXPECT_EQ(save_window_geometry(unknown, 800, 600, 1, 2, false).error(), "unknown path");
  EXPECT_EQ(save_workspace_state(unknown, std::nullopt, 200).error(), "unknown path");
  EXPECT_EQ(read_bytes(state_file()), before);
}

TEST_F(DocumentsAppState, NoStateFileGivesTheEmptyRecordAndCreatesTheStore) {
  // This read has a side effect: it creates the tabs folder, yet writes no state file when there
  // was none.
  EXPECT_EQ(saved_app_state(app_), SavedAppState{});
  EXPECT_TRUE(std::filesystem::is_directory(tabs_dir()));
  EXPECT_FALSE(std::filesystem::exists(state_file()));
}

TEST_F(DocumentsAppState, UnreadableStateFileCountsAsAbsent) {
  // One fault discards the whole file, not just the value concerned: a repeated key, a fraction
  // where an integer belongs, one bad tab after a good one, or a leading byte-order mark.
  const char* files[] = {
      R"({"windowWidth":800,"windowWidth":800})",
      R"({"windowWidth":800.0})",
      R"({"sessionTabs":[{"id":"a"},{"title":null}]})",
      "\xef\xbb\xbf{}",
  };
  for (const char* bytes : files) {
    write_bytes(state_file(), bytes);
    EXPECT_EQ(read_base_app_state(app_), SavedAppState{}) << bytes;
  }
  // An undeclared key is no such fault: the rest of the file still reads.
  write_bytes(state_file(), R"({"windowWidth":800,"somethingNew":{"a":[1,2]}})");
  EXPECT_EQ(read_base_app_state(app_).windowWidth, 800u);
  ASSERT_TRUE(save_workspace_state(app_, std::nullopt, 200).ok());
  EXPECT_EQ(read_bytes(state_file()).find("somethingNew"), std::string::npos)
      << "keys the record does not declare are dropped by the next write";
}

// The first tab fills in its fields and the second has only an id and a text, so the move is tried
// with a full and a sparse record.
const char* kLegacyState =
    R"({"openPaths":["/gone/a.txt"],"activePath":"/gone/a.txt","sessionTabs":[)"
    R"({"id":"one","path":"/gone/a.txt","title":"Untitled","text":"first","savedText":"f",)"
    R"("lineEnding":"\n","savedLineEnding":"\n","encoding":"utf-8","savedEncoding":"utf-8",)"
    R"("lightweightMode":false,"scrollTop":3.5,"scrollLeft":0,"selectionStart":2,"selectionEnd":2,)"
    R"("diskFingerprint":{"length":1,"modifiedMs":2}},)"
    R"({"id":"two","text":"second"}],"activeTabId":"two","windowWidth":800,"windowHeight":600,)"
    R"("windowX":10,"windowY":20,"windowMaximized":false,"workspacePath":null,"sidebarWidth":300,)"
    R"("legacyKey":true})";

TEST_F(DocumentsAppState, LegacyTabsMoveIntoTheSessionStore) {
  write_bytes(state_file(), kLegacyState);
  // The first read does the move itself: it returns the joined record, fills the store and
  // rewrites the state file.
  SavedAppState reply = saved_app_state(app_);
  ASSERT_EQ(reply.sessionTabs.size(), 2u);
  EXPECT_EQ(reply.sessionTabs[0].id, "one");
  EXPECT_EQ(reply.sessionTabs[0].text, "first");
  EXPECT_EQ(reply.sessionTabs[0].scrollTop, 3.5);
  EXPECT_EQ(reply.sessionTabs[0].diskFingerprint, (FileFingerprint{1, 2u}));
  EXPECT_EQ(reply.sessionTabs[1].text, "second");
  EXPECT_EQ(reply.activeTabId, "two");
  EXPECT_EQ(reply.openPaths, std::vector<std::string>{"/gone/a.txt"}) << "paths are taken as they were";
  EXPECT_EQ(reply.windowWidth, 800u);
  EXPECT_EQ(reply.sidebarWidth, 300u);

  auto manifest = read_bytes(manifest_file());
  // The manifest keeps the order of the old list.
  EXPECT_LT(manifest.find("\"id\":\"one\""), manifest.find("\"id\":\"two\""));
  EXPECT_EQ(names_in(tabs_dir()).size(), 2u);
  // Only the tab list is emptied. The active id, paths, window and sidebar values stay, and the
  // undeclared `legacyKey` is gone.
  EXPECT_EQ(read_bytes(state_file()),
            R"({"openPaths":["/gone/a.txt"],"activePath":"/gone/a.txt","sessionTabs":[],)"
            R"("activeTabId":"two","windowWidth":800,"windowHeight":600,"windowX":10,"windowY":20,)"
            R"("windowMaximized":false,"workspacePath":null,"sidebarWidth":300})"
            "\n");
  // Read again: the same tabs, now from the store alone.
  EXPECT_EQ(saved_app_state(app_), reply);
}

TEST_F(DocumentsAppState, LegacyTabsAreIgnoredOnceAManifestExists) {
  // The manifest has to exist before the old state file is put in place, otherwise the read below
  // would move the old tabs.
  ASSERT_TRUE(save_open_file_session(app_, {}, std::nullopt,
                                     {SavedTabState{.id = "store", .text = "from the store"}},
                                     {"store"}, "store")
                  .ok());
  write_bytes(state_file(), kLegacyState);
  SavedAppState reply = saved_app_state(app_);
  ASSERT_EQ(reply.sessionTabs.size(), 1u);
  EXPECT_EQ(reply.sessionTabs[0].text, "from the store");
  EXPECT_EQ(reply.activeTabId, "store");
  EXPECT_TRUE(reply.openPaths.empty());
  // Reading leaves the old tabs in the file; it is the next save, below, that empties the list.
  EXPECT_NE(read_bytes(state_file()).find("\"first\""), std::string::npos);
  ASSERT_TRUE(save_window_geometry(app_, 800, 600, 10, 20, false).ok());
  EXPECT_NE(read_bytes(state_file()).find("\"sessionTabs\":[]"), std::string::npos);
}

TEST_F(DocumentsAppState, ActiveTabWhoseContentIsMissingIsLeftOut) {
  ASSERT_TRUE(save_open_file_session(app_, {}, std::nullopt,
                                     {SavedTabState{.id = "a", .text = "A"}, SavedTabState{.id = "b", .text = "B"}},
                                     {"a", "b"}, "b")
                  .ok());
  // The name is derived from the id and the content, so this text must match what the store wrote
  // for tab b. With another text, nothing would be removed and both tabs would come back.
  std::string b_file = content_file_name("b", R"({"text":"B","savedText":""})");
  std::filesystem::remove(tabs_dir() / b_file);
  SavedAppState reply = saved_app_state(app_);
  ASSERT_EQ(reply.sessionTabs.size(), 1u);
  EXPECT_EQ(reply.sessionTabs[0].id, "a");
  // The active id was "b"; it becomes empty rather than moving to the remaining tab "a".
  EXPECT_EQ(reply.activeTabId, std::nullopt);
}

TEST_F(DocumentsAppState, WriteSavedAppStateKeepsLegacyTabsOnlyWithoutAManifest) {
  SavedAppState state;
  state.sessionTabs.push_back(SavedTabState{.id = "x"});
  ASSERT_TRUE(write_saved_app_state(app_, state).ok());
  EXPECT_NE(read_bytes(state_file()).find("\"id\":\"x\""), std::string::npos);
  // A bare `{}` is enough to count as a manifest, so writing the same state again now leaves its
  // tabs out.
  write_bytes(manifest_file(), "{}");
  ASSERT_TRUE(write_saved_app_state(app_, state).ok());
  EXPECT_NE(read_bytes(state_file()).find("\"sessionTabs\":[]"), std::string::npos);
}

}  // namespace
}  // namespace nebri::documents
