// The session store while the page saves and something reads the session at
// the same time (the start's reads, the workspace, a test looking in): every
// read sees a whole session, and no read takes a saved tab out of the store;
// nor does the first read, moving an older state file's tabs into the store,
// undo a save of the window made meanwhile.
#include <atomic>
#include <thread>

#include "documents/commands.h"
#include "documents_test_support.h"

namespace nebri::documents {
namespace {

SavedTabState tab_of(const std::string& id, const std::string& text) {
  return SavedTabState{.id = id, .title = "Untitled", .text = text, .savedText = text,
                       .lineEnding = "\n", .savedLineEnding = "\n", .encoding = "utf-8",
                       .savedEncoding = "utf-8"};
}

class DocumentsSessionConcurrency : public testing::TempHomeTest {};

// Each save of the typing tab writes a new content file and deletes the one
// before; a read that took the old manifest and then missed its content file
// dropped the tab and wrote that manifest back over the save's.
TEST_F(DocumentsSessionConcurrency, ReadsBesideSavesNeverLoseATab) {
  const std::string body(256 * 1024, 'x');
  auto text_of = [&](int round) { return body + std::to_string(round); };
  ASSERT_TRUE(save_open_file_session(app_, {}, std::nullopt, {tab_of("kept", "still"), tab_of("typed", text_of(0))},
                                     {"kept", "typed"}, std::string("typed")));
  constexpr int kRounds = 200;
  std::atomic<bool> saving{true};
  std::atomic<int> reads{0};
  std::vector<std::string> torn;
  std::thread reader([&] {
    while (saving.load() || reads.load() < 5) {
      SavedAppState state = saved_app_state(app_);
      reads.fetch_add(1);
      std::vector<std::string> ids;
      for (const auto& tab : state.sessionTabs) ids.push_back(tab.id);
      if (ids != std::vector<std::string>{"kept", "typed"}) {
        std::string seen;
        for (const auto& id : ids) seen += id + " ";
        torn.push_back(seen);
      }
    }
  });
  std::vector<std::string> failures;
  for (int round = 1; round <= kRounds; ++round) {
    Status saved = save_open_file_session(app_, {}, std::nullopt, {tab_of("typed", text_of(round))},
                                          {"kept", "typed"}, std::string("typed"));
    if (!saved) failures.push_back(saved.error());
  }
  saving.store(false);
  reader.join();
  EXPECT_TRUE(failures.empty()) << failures.front();
  EXPECT_TRUE(torn.empty()) << torn.size() << " of " << reads.load() << " reads saw the tabs " << torn.front();

  SavedAppState last = saved_app_state(app_);
  ASSERT_EQ(last.sessionTabs.size(), 2u);
  EXPECT_EQ(last.sessionTabs[0].text, "still");
  EXPECT_EQ(last.sessionTabs[1].text, text_of(kRounds));
}


// The first read moves an older state file's tabs into the store and writes
// the state file again without them; written from what it read before the
// move, it put back the window size of that moment over a save made meanwhile.
TEST_F(DocumentsSessionConcurrency, MigrationBesideStateSavesLosesNoSave) {
  const std::string body(256 * 1024, 'x');
  constexpr int kRounds = 20;
  std::vector<std::string> lost;
  for (int round = 0; round < kRounds && lost.empty(); ++round) {
    std::filesystem::remove_all(session_dir());
    SavedAppState old_state{.sessionTabs = {tab_of("old", body)}, .windowWidth = 700u};
    ASSERT_TRUE(write_saved_app_state(app_, old_state));
    std::atomic<bool> migrating{true};
    std::uint32_t saved = 700;
    std::thread saver([&] {
      for (std::uint32_t width = 1000; migrating.load() || width < 1003; ++width) {
        std::optional<std::uint32_t> seen = read_base_app_state(app_).windowWidth;
        if (seen != saved) {
          lost.push_back("round " + std::to_string(round) + ": saved " + std::to_string(saved) + ", found " +
                         (seen ? std::to_string(*seen) : "none"));
          return;
        }
        ASSERT_TRUE(save_window_geometry(app_, width, 500, 0, 0, false));
        saved = width;
      }
    });
    SavedAppState read = saved_app_state(app_);
    migrating.store(false);
    saver.join();
    ASSERT_EQ(read.sessionTabs.size(), 1u);
    EXPECT_EQ(read.sessionTabs[0].text, body);
    SavedAppState after = read_base_app_state(app_);
    EXPECT_TRUE(after.sessionTabs.empty());
    if (lost.empty() && after.windowWidth != saved) lost.push_back("the last save " + std::to_string(saved) + " was lost");
  }
  EXPECT_TRUE(lost.empty()) << lost.front();
}

}  // namespace
}  // namespace nebri::documents
