// The explorer's commands through the real registry: argument texts, the
// per-window search counters and the work on the blocking pool.
#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <deque>
#include <thread>

#include "documents_test_support.h"
#include "lib/core/registry.h"
#include "program/commands.h"

namespace nebri::explorer {
namespace {

namespace fs = std::filesystem;
using documents::testing::write_bytes;

// A registry whose blocking pool is a queue the test runs by hand.
class ExplorerCommands : public documents::testing::TempHomeTest {
 protected:
  // Both the search counters and the pool are members here, so a test can read the counters
  // directly and decide when queued work runs. The context refers to them by address and by this,
  // so it must not outlive the fixture.
  void SetUp() override {
    TempHomeTest::SetUp();
    context_.app = app_;
    context_.search_state = &state_;
    // The work is only stored, which leaves a gap between a dispatch and its run in which a test
    // can cancel, reload or look at the counters.
    context_.run_blocking = [this](std::function<void()> work) { queued_.push_back(std::move(work)); };
    // The query "mr" matches main.rs and mr.txt but not notes.md, which has no r. That is why
    // finished searches here expect two entries.
    for (const char* file : {"main.rs", "mr.txt", "notes.md"}) write_bytes(tree() / file, "x");
  }

  fs::path tree() const { return root_ / "tree"; }

  // Dispatches a call; its reply lands in the returned slot once answered.
  std::shared_ptr<std::optional<Result<json::Json>>> dispatch(const std::string& name, json::Json args,
                                                              const std::string& label = "main") {
    // The callback keeps its own reference to the slot, because queued work may answer long after
    // this method has returned. An empty optional means not answered yet, which is different from
    // an answer that holds an error.
    auto slot = std::make_shared<std::optional<Result<json::Json>>>();
    bool handled = command_registry(program::program_commands(), context_, {name, std::move(args), label},
                                    [slot](Result<json::Json> result) { slot->emplace(std::move(result)); });
    EXPECT_TRUE(handled) << name;
    return slot;
  }

  // An empty path stands for the whole tree, so tests pass a path only when they want to search
  // something else, such as a file.
  json::Json search_args(std::uint64_t id, const std::string& path = "") {
    return {{"path", path.empty() ? tree().string() : path}, {"query", "mr"}, {"showIgnored", false},
            {"requestId", id}};
  }

  // Runs the work on the test's own thread in the order it was queued. Each item is taken off the
  // queue before it is called, so work that queues more does not disturb the loop and is run as
  // well.
  void run_queued() {
    while (!queued_.empty()) {
      auto work = std::move(queued_.front());
      queued_.pop_front();
      work();
    }
  }

  // Folds the three possible states into one string, so that one comparison covers them. A success
  // holding JSON null reads "null", and an unanswered call reads "<no reply>" and cannot pass for
  // it.
  static std::string text_of(const std::optional<Result<json::Json>>& reply) {
    if (!reply) return "<no reply>";
    return reply->ok() ? json::dump_compact(reply->value()) : reply->error();
  }

  DirectorySearchState state_;
  CommandContext context_;
  std::deque<std::function<void()>> queued_;
};

TEST_F(ExplorerCommands, ANewerRequestCancelsAnOlderOneOfTheSameWindowOnly) {
  auto older = dispatch("search_directory_entries", search_args(5));
  auto other_window = dispatch("search_directory_entries", search_args(5), "detached-1");
  // The counter is raised in the dispatch, before any worker runs.
  EXPECT_EQ(state_.generation_for("main")->load(), 5u);
  // The cancel is answered inside its own dispatch: nothing has been run from the queue yet, and
  // the reply is already there. It raises the counter of "main" from 5 to 6, and the older search
  // is answered only when its queued work runs and finds its id outdated.
  EXPECT_EQ(text_of(*dispatch("cancel_directory_search", {{"requestId", 6}})), "null");
  EXPECT_FALSE(older->has_value());
  run_queued();
  EXPECT_EQ(text_of(*older), "DIRECTORY_SEARCH_CANCELLED");
  ASSERT_TRUE(other_window->has_value());
  ASSERT_TRUE((*other_window)->ok()) << (*other_window)->error();
  EXPECT_EQ((*other_window)->value().size(), 2u);
}

// Holds the opening of one folder until the test lets it go, so a walk can
// be stopped at a known point while it runs (needs CAP_SYS_ADMIN).
class FolderOpenGate {
 public:
  // Permission events need the content class, and FAN_ONDIR is needed because the marked object is
  // a folder. If either call fails, fd_ ends as -1 and armed() is false, so the caller must check
  // that before waiting. The folder has to exist already, since the mark is set on its path.
  explicit FolderOpenGate(const fs::path& folder) {
    fd_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
    if (fd_ >= 0 && ::fanotify_mark(fd_, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_ONDIR, AT_FDCWD, folder.c_str()) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  // An opening that is still held is let go first, so that the thread blocked in it can go on even
  // when a test leaves early.
  ~FolderOpenGate() {
    if (held_ >= 0) release();
    if (fd_ >= 0) ::close(fd_);
  }
  bool armed() const { return fd_ >= 0; }

  // Waits until someone opens the folder; its opening stays held.
  bool wait_for_opening() {
    // Only a result of 1 means an event is ready. A timeout after 60,000 ms and a poll error both
    // return false with nothing held.
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, 60000) != 1) return false;  // bounds a broken walk, not a speed
    // The event carries an open descriptor for the folder. It is kept in held_ because the answer
    // must name it, and because this process has to close it.
    fanotify_event_metadata event{};
    if (::read(fd_, &event, sizeof event) < static_cast<ssize_t>(sizeof event)) return false;
    held_ = event.fd;
    return true;
  }

  // The answer identifies the event by its descriptor, so it is written before that descriptor is
  // closed. Setting held_ back to -1 keeps the destructor from answering a second time.
  void release() {
    fanotify_response response{held_, FAN_ALLOW};
    (void)::write(fd_, &response, sizeof response);
    ::close(held_);
    held_ = -1;
  }

 private:
  int fd_ = -1;
  int held_ = -1;
};

TEST_F(ExplorerCommands, ACancelStopsASearchWhileItWalks) {
  // The folder must be there before the gate marks it, and the file inside would match the query
  // if the walk went on.
  write_bytes(tree() / "gate" / "inside-mr.txt", "x");
  FolderOpenGate gate(tree() / "gate");
  if (!gate.armed()) GTEST_SKIP() << "holding a folder's opening needs CAP_SYS_ADMIN";
  auto running = dispatch("search_directory_entries", search_args(5));
  ASSERT_EQ(queued_.size(), 1u);
  // The search needs a thread of its own, because it blocks in the kernel until this thread
  // answers the held opening. Run by run_queued() it would wait for itself.
  std::thread worker([work = std::move(queued_.front())] { work(); });
  // The front item was moved from, so the empty function left behind is dropped before anything
  // could call it.
  queued_.clear();
  bool held = gate.wait_for_opening();
  // The cancel comes while the walk is held, so the counter is already 6 when request 5 continues.
  // Released first, the walk could finish before the cancel arrived.
  dispatch("cancel_directory_search", {{"requestId", 6}});
  gate.release();
  // The join comes before the assertion, because ASSERT_TRUE returns on failure and destroying a
  // thread that is still joinable ends the whole program.
  worker.join();
  ASSERT_TRUE(held) << "the search never opened the folder";
  EXPECT_EQ(text_of(*running), "DIRECTORY_SEARCH_CANCELLED");
}

TEST_F(ExplorerCommands, AnOutdatedIdIsCancelledEvenOnAFileAndLowerCancelsChangeNothing) {
  // The cancel arrives before any search and still counts: the counter stands at 6, so both
  // requests with id 5 are outdated. The one on a file shows the order of the checks, since
  // otherwise it would answer "Path is not a directory."
  dispatch("cancel_directory_search", {{"requestId", 6}});
  auto on_folder = dispatch("search_directory_entries", search_args(5));
  auto on_file = dispatch("search_directory_entries", search_args(5, (tree() / "main.rs").string()));
  run_queued();
  EXPECT_EQ(text_of(*on_folder), "DIRECTORY_SEARCH_CANCELLED");
  EXPECT_EQ(text_of(*on_file), "DIRECTORY_SEARCH_CANCELLED");

  // The counter only moves up here, so a late cancel with id 4 leaves it at 6. A request whose id
  // equals the counter is current, which is why the searches with id 6 run.
  dispatch("cancel_directory_search", {{"requestId", 4}});
  EXPECT_EQ(state_.generation_for("main")->load(), 6u);
  auto current = dispatch("search_directory_entries", search_args(6));
  auto file = dispatch("search_directory_entries", search_args(6, (tree() / "main.rs").string()));
  run_queued();
  ASSERT_TRUE(current->has_value() && (*current)->ok()) << text_of(*current);
  // main.rs and mr.txt both score 65 for "mr", so the name decides and main.rs comes first.
  EXPECT_EQ((*current)->value()[0]["name"], "main.rs");
  EXPECT_EQ(text_of(*file), "Path is not a directory.");
}

TEST_F(ExplorerCommands, AReloadedPageStopsTheOldSearchesAndStartsAgainAtOne) {
  auto old_page = dispatch("search_directory_entries", search_args(5));
  // Without the restart the new page's id 1 would be below the old page's 5 and count as outdated.
  // The old work is still queued at this point and runs first, yet it has to end as cancelled.
  state_.restart_for("main");
  auto new_page = dispatch("search_directory_entries", search_args(1));
  run_queued();
  EXPECT_EQ(text_of(*old_page), "DIRECTORY_SEARCH_CANCELLED");
  ASSERT_TRUE(new_page->has_value() && (*new_page)->ok()) << text_of(*new_page);
  EXPECT_EQ((*new_page)->value().size(), 2u);
}

TEST_F(ExplorerCommands, TwoWindowsWithEqualIdsBothFinish) {
  auto main_window = dispatch("search_directory_entries", search_args(1));
  auto detached = dispatch("search_directory_entries", search_args(1), "detached-7");
  run_queued();
  EXPECT_EQ(text_of(*main_window), text_of(*detached));
  // Equal texts alone would also hold if both searches had been cancelled, so one of them is
  // checked for success too.
  ASSERT_TRUE((*main_window)->ok());
}

TEST_F(ExplorerCommands, FolderListingRunsOnThePool) {
  auto listing = dispatch("directory_children", {{"path", tree().string()}, {"showIgnored", false}});
  // No reply and one queued item show that the folder is not read inside the dispatch.
  EXPECT_FALSE(listing->has_value());
  ASSERT_EQ(queued_.size(), 1u);
  run_queued();
  // The comparison is on exact text, so it also fixes the order of the keys and of the entries.
  EXPECT_EQ(text_of(*listing),
            R"([{"path":")" + (tree() / "main.rs").string() + R"(","name":"main.rs","isDirectory":false,"hasChildren":false},)"
            R"({"path":")" + (tree() / "mr.txt").string() + R"(","name":"mr.txt","isDirectory":false,"hasChildren":false},)"
            R"({"path":")" + (tree() / "notes.md").string() + R"(","name":"notes.md","isDirectory":false,"hasChildren":false}])");
}

TEST_F(ExplorerCommands, ArgumentErrorsThroughTheInvokeTool) {
  struct Case {
    std::string command;
    std::string args;
    std::string output;
  };
  // The folder is pasted into the JSON texts unescaped, so its path must not contain a quote or a
  // backslash.
  const std::string folder = tree().string();
  // Errors in the arguments name the key and the command, while errors from the work itself come
  // back as bare text. White space is dropped from a query: a tab, a space and U+3000 leave
  // nothing and give an empty list, and " m r " searches for "mr".
  const Case cases[] = {
      {"directory_children", R"({"path":")" + folder + R"("})",
       "invalid args `showIgnored` for command `directory_children`: command directory_children missing required key showIgnored"},
      {"directory_children", R"({"path":")" + folder + R"(","showIgnored":"no"})",
       "invalid args `showIgnored` for command `directory_children`: invalid type: string \"no\", expected a boolean"},
      {"directory_children", R"({"path":")" + folder + R"(/main.rs","showIgnored":false})",
       "Path is not a directory."},
      {"search_directory_entries", R"({"path":")" + folder + R"(","query":"mr","showIgnored":false,"requestId":-1})",
       "invalid args `requestId` for command `search_directory_entries`: invalid value: integer `-1`, expected u64"},
      {"search_directory_entries", R"({"path":")" + folder + R"(","query":"\t \u3000","showIgnored":false,"requestId":1})",
       "[]"},
      {"search_directory_entries", R"({"path":")" + folder + R"(","query":" m r ","showIgnored":false,"requestId":1})",
       R"([{"path":")" + folder + R"(/main.rs","name":"main.rs","isDirectory":false,"hasChildren":false},)"
       R"({"path":")" + folder + R"(/mr.txt","name":"mr.txt","isDirectory":false,"hasChildren":false}])"},
  };
  for (const auto& c : cases) {
    auto outcome = documents::testing::run_invoke(root_, c.command, c.args);
    EXPECT_EQ(outcome.output, c.output) << c.command << " " << c.args;
  }
}

}  // namespace
}  // namespace nebri::explorer
