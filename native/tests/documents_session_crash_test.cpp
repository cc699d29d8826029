// A process killed at any point of a stream of full session saves leaves a
// store that restores to one whole saved state: never a mix, never nothing.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "documents/commands.h"
#include "documents_test_support.h"

namespace nebri::documents {
namespace {

class DocumentsSessionCrash : public testing::TempHomeTest {};

const std::vector<std::string> kIds = {"a", "b", "c"};

// State `k`: every tab's text ends in its number, so a mix shows at once.
std::vector<SavedTabState> state_tabs(long k) {
  std::vector<SavedTabState> tabs;
  for (const auto& id : kIds) {
    std::string text = std::string(20000 + k % 7 * 1000, id[0]) + "#" + std::to_string(k);
    tabs.push_back(SavedTabState{.id = id, .text = text, .savedText = "saved #" + std::to_string(k)});
  }
  return tabs;
}

Status save_state(const AppHandle& app, long k) {
  return save_open_file_session(app, {}, std::nullopt, state_tabs(k), kIds, kIds[k % 3]);
}

// The state number of the restored store, or -1 when it is not one whole state.
long restored_state(const AppHandle& app) {
  SavedAppState restored = saved_app_state(app);
  if (restored.sessionTabs.size() != kIds.size()) return -1;
  std::string suffix = restored.sessionTabs[0].text.substr(restored.sessionTabs[0].text.find('#') + 1);
  long k = std::stol(suffix);
  if (restored.sessionTabs != state_tabs(k) || restored.activeTabId != kIds[k % 3]) return -1;
  return k;
}

TEST_F(DocumentsSessionCrash, KilledSavesLeaveOneWholeState) {
  ASSERT_TRUE(save_state(app_, 0).ok());
  std::random_device seed_source;
  unsigned seed = seed_source();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay_us(0, 40000);
  long newest_seen = 0;
  for (int round = 1; round <= 40; ++round) {
    long first = round * 100000L;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (long k = first; k < first + 100000; ++k) (void)save_state(app_, k);
      ::_exit(0);
    }
    ::usleep(static_cast<useconds_t>(delay_us(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    long k = restored_state(app_);
    ASSERT_NE(k, -1) << "round " << round << ", seed " << seed;
    EXPECT_TRUE(k == newest_seen || k >= first) << "round " << round << ", seed " << seed;
    newest_seen = k;
  }
  // The next whole save clears out what the killed saves left unreferenced.
  ASSERT_TRUE(save_state(app_, 1).ok());
  std::size_t content_files = 0;
  for (const auto& name : testing::names_in(tabs_dir())) {
    if (name.size() == 69 && name.ends_with(".json")) ++content_files;
  }
  EXPECT_EQ(content_files, kIds.size());
}

}  // namespace
}  // namespace nebri::documents
