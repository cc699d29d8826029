// The state read while the page loads: given once, to the main window's
// first ask; every other ask reads the store as it is then.
#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <stdexcept>

#include "documents/commands.h"
#include "documents_test_support.h"
#include "lib/core/early_answer.h"
#include "lib/core/registry.h"
#include "program/commands.h"

namespace nebri {
namespace {

TEST(EarlyAnswer, GivesItsAnswerOnceAndNothingWhenItHasNone) {
  EarlyAnswer answered;
  answered.start([] { return json::Json("stored"); });
  EXPECT_EQ(answered.take(), std::optional<json::Json>("stored"));
  EXPECT_EQ(answered.take(), std::nullopt);

  EarlyAnswer failed;
  failed.start([]() -> json::Json { throw std::runtime_error("unreadable"); });
  EXPECT_EQ(failed.take(), std::nullopt);

  // Asked before it was started: nothing, and a start after that runs nothing.
  EarlyAnswer never;
  EXPECT_EQ(never.take(), std::nullopt);
  bool ran = false;
  never.start([&ran] {
    ran = true;
    return json::Json(1);
  });
  EXPECT_EQ(never.take(), std::nullopt);
  EXPECT_FALSE(ran);
}

TEST(EarlyAnswer, AskedWhileTheWorkRunsWaitsForIt) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  EarlyAnswer answer;
  answer.start([released] {
    released.wait();
    return json::Json("late");
  });
  auto taken = std::async(std::launch::async, [&answer] { return answer.take(); });
  release.set_value();
  EXPECT_EQ(taken.get(), std::optional<json::Json>("late"));
}

class EarlyAppState : public documents::testing::TempHomeTest {
 protected:
  Result<json::Json> ask(const std::string& label) {
    std::optional<Result<json::Json>> reply;
    auto answer = [&reply](Result<json::Json> result) { reply.emplace(std::move(result)); };
    EXPECT_TRUE(command_run_here(program::program_commands(), context_, {"saved_app_state", json::Json::object(), label},
                                 answer));
    return reply.value_or(make_error("no reply"));
  }
  void SetUp() override {
    TempHomeTest::SetUp();
    context_.app = app_;
    context_.search_state = &search_state_;
  }
  DirectorySearchState search_state_;
  CommandContext context_;
};

TEST_F(EarlyAppState, OnlyTheMainWindowsFirstAskTakesTheEarlyRead) {
  documents::SavedAppState early_state;
  early_state.openPaths = {"/read/at/start"};
  context_.early_app_state = std::make_shared<EarlyAnswer>();
  context_.early_app_state->start([early_state] { return documents::to_json(early_state); });

  // Another window's ask reads the store and leaves the early read alone.
  auto other = ask("detached-1");
  ASSERT_TRUE(other.ok());
  EXPECT_EQ(other.value()["openPaths"], json::Json::array());

  auto first = ask("main");
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.value()["openPaths"], json::Json::array({"/read/at/start"}));

  // What was saved after it (a reloaded page asks again) is what comes back.
  documents::SavedAppState saved;
  saved.openPaths = {"/saved/later"};
  ASSERT_TRUE(documents::write_saved_app_state(app_, saved).ok());
  auto again = ask("main");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value()["openPaths"], json::Json::array({"/saved/later"}));
}

}  // namespace
}  // namespace nebri
