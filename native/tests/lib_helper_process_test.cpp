// Helpers: a fresh process of the test binary in a helper mode, its answer,
// its time limit, its heap bound, and what it does not inherit from us.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "helper_test_modes.h"
#include "lib/core/helper_process.h"

namespace nebri::testing {
namespace {

using namespace std::chrono_literals;
using Kind = HelperOutcome::Kind;

// Long enough that a helper that answers never meets it on a busy machine.
constexpr HelperLimits kGenerous{60s, std::size_t{256} << 20};

const std::string kLongAnswer = std::string(200'000, 'x') + '\0' + "end";

std::string open_descriptors_above_answer() {
  std::string open;
  for (int fd = 4; fd < 1024; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) open += std::to_string(fd) + " ";
  }
  return open;
}

}  // namespace

std::mutex& helper_test_lock() {
  static std::mutex lock;
  return lock;
}

std::span<const HelperMode> helper_test_modes() {
  static const HelperMode modes[] = {
      {"test-answer", [] { return kLongAnswer; }},
      {"test-lock",
       [] {
         std::lock_guard held(helper_test_lock());
         return std::string("taken");
       }},
      {"test-descriptors", open_descriptors_above_answer},
      {"test-hang",
       []() -> std::string {
         while (true) ::pause();
       }},
      {"test-throw", []() -> std::string { throw std::runtime_error("no answer"); }},
      {"test-grow", [] { return std::string(std::size_t{64} << 20, 'g').substr(0, 4); }},
  };
  return modes;
}

namespace {

TEST(HelperProcess, AnswersWhatItsWorkReturnedOrFailsClearly) {
  struct Case {
    const char* mode;
    HelperLimits limits;
    Kind kind;
    std::string bytes;
  };
  const Case cases[] = {
      {"test-answer", kGenerous, Kind::Answered, kLongAnswer},
      {"test-throw", kGenerous, Kind::Failed, ""},
      {"no-such-mode", kGenerous, Kind::Failed, ""},
      // 64 MiB past a 16 MiB bound: the allocation fails in the helper, not here.
      {"test-grow", {60s, std::size_t{16} << 20}, Kind::Failed, ""},
      {"test-grow", kGenerous, Kind::Answered, "gggg"},
  };
  for (const auto& c : cases) {
    HelperOutcome outcome = run_helper(c.mode, c.limits);
    EXPECT_EQ(outcome.kind, c.kind) << c.mode;
    EXPECT_EQ(outcome.bytes, c.bytes) << c.mode;
  }
}

TEST(HelperProcess, AHelperPastItsTimeIsKilledAndSaysSo) {
  auto started = std::chrono::steady_clock::now();
  HelperOutcome outcome = run_helper("test-hang", {1s, kGenerous.extra_memory_bytes});
  EXPECT_EQ(outcome.kind, Kind::TimedOut);
  EXPECT_TRUE(outcome.bytes.empty());
  EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
}

TEST(HelperProcess, ALockAnotherThreadHoldsIsNotInherited) {
  // A forked copy inherits the lock as held, by a thread it does not have,
  // and waits for good; a fresh process has a lock of its own.
  std::mutex guard;
  std::condition_variable changed;
  bool holding = false;
  bool done = false;
  std::thread holder([&] {
    std::lock_guard held(helper_test_lock());
    std::unique_lock lock(guard);
    holding = true;
    changed.notify_all();
    changed.wait(lock, [&] { return done; });
  });
  {
    std::unique_lock lock(guard);
    changed.wait(lock, [&] { return holding; });
  }
  HelperOutcome outcome = run_helper("test-lock", {30s, kGenerous.extra_memory_bytes});
  {
    std::lock_guard lock(guard);
    done = true;
  }
  changed.notify_all();
  holder.join();
  EXPECT_EQ(outcome.kind, Kind::Answered);
  EXPECT_EQ(outcome.bytes, "taken");
}

TEST(HelperProcess, ADescriptorWithoutCloseOnExecStaysHere) {
  int kept = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(kept, 0);
  HelperOutcome outcome = run_helper("test-descriptors", kGenerous);
  ::close(kept);
  EXPECT_EQ(outcome.kind, Kind::Answered);
  EXPECT_EQ(outcome.bytes, "");
}

}  // namespace
}  // namespace nebri::testing
