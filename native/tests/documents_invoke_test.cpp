// Refused session and state calls through the real registry leave the store
// byte for byte as it was.
#include <sys/wait.h>
#include <unistd.h>

#include "documents_test_support.h"

namespace nebri::documents {
namespace {

using testing::snapshot;

struct InvokeOutcome {
  int exit_code = -1;
  std::string output;
};

class DocumentsInvoke : public testing::TempHomeTest {
 protected:
  InvokeOutcome invoke(const std::string& command, const std::string& args) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return {};
    std::string home = "HOME=" + root_.string();
    std::string config = "XDG_CONFIG_HOME=" + (root_ / ".config").string();
    pid_t child = ::fork();
    if (child == 0) {
      ::dup2(pipe_fds[1], 1);
      ::close(pipe_fds[0]);
      const char* argv[] = {NEBRI_INVOKE_PATH, command.c_str(), args.c_str(), nullptr};
      const char* envp[] = {home.c_str(), config.c_str(), nullptr};
      ::execve(NEBRI_INVOKE_PATH, const_cast<char**>(argv), const_cast<char**>(envp));
      ::_exit(127);
    }
    ::close(pipe_fds[1]);
    InvokeOutcome outcome;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) outcome.output.append(buffer, n);
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!outcome.output.empty() && outcome.output.back() == '\n') outcome.output.pop_back();
    return outcome;
  }
};

TEST_F(DocumentsInvoke, RefusedCallsLeaveTheStoreUnchanged) {
  ASSERT_EQ(invoke("save_window_geometry", R"({"width":800,"height":600,"x":1,"y":2,"maximized":false})")
                .output,
            "null");
  ASSERT_EQ(invoke("save_open_file_session",
                   R"({"paths":[],"activePath":null,"tabs":[{"id":"a","text":"A"}],"tabOrder":["a"],"activeTabId":"a"})")
                .output,
            "null");
  auto before = snapshot(config_dir());
  ASSERT_FALSE(before.empty());

  const std::string full = "save_open_file_session";
  const std::string view = "save_open_file_session_view_state";
  struct Case {
    std::string command;
    std::string args;
    std::string output;
  };
  const Case cases[] = {
      {full, R"({"paths":[],"tabs":null,"tabOrder":[]})",
       "invalid args `tabs` for command `save_open_file_session`: invalid type: null, expected a sequence"},
      {full, R"({"paths":[],"tabs":[5],"tabOrder":[]})",
       "invalid args `tabs` for command `save_open_file_session`: invalid type: integer `5`, expected struct SavedTabState"},
      {full, R"({"paths":[],"tabs":[{"id":"a"},{"id":"b","selectionStart":-1}],"tabOrder":["a","b"]})",
       "invalid args `tabs` for command `save_open_file_session`: invalid value: integer `-1`, expected u64"},
      {full, R"({"paths":[],"tabs":[{"id":"a","diskFingerprint":{}}],"tabOrder":["a"]})",
       "invalid args `tabs` for command `save_open_file_session`: missing field `length`"},
      {full, R"({"paths":[],"tabs":[]})",
       "invalid args `tabOrder` for command `save_open_file_session`: command save_open_file_session missing required key tabOrder"},
      {full, R"({"paths":[],"tabs":[],"tabOrder":["a","not-stored"],"activeTabId":null})",
       "A tab in tabOrder has no stored content."},
      {view, R"({"tabs":[{"id":5}]})",
       "invalid args `tabs` for command `save_open_file_session_view_state`: invalid type: integer `5`, expected a string"},
      {view, R"({"tabs":{"id":"a"}})",
       "invalid args `tabs` for command `save_open_file_session_view_state`: invalid type: map, expected a sequence"},
      {"save_window_geometry", R"({"width":-1,"height":600,"x":1,"y":2,"maximized":false})",
       "invalid args `width` for command `save_window_geometry`: invalid value: integer `-1`, expected u32"},
      {"save_workspace_state", R"({"workspacePath":5,"sidebarWidth":200})",
       "invalid args `workspacePath` for command `save_workspace_state`: invalid type: integer `5`, expected a string"},
  };
  for (const auto& c : cases) {
    InvokeOutcome outcome = invoke(c.command, c.args);
    EXPECT_EQ(outcome.exit_code, 1) << c.args;
    EXPECT_EQ(outcome.output, c.output) << c.args;
    EXPECT_EQ(snapshot(config_dir()), before) << c.args;
  }
}

}  // namespace
}  // namespace nebri::documents
