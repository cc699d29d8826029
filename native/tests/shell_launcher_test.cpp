// The launcher that runs the editor in a session of its own, with a stand-in
// editor: however the editor ends, the launcher ends with it.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "shell/own_process_group.h"

namespace nebri::shell {
namespace {

// Far above the second a launcher needs: only a launcher that never ends
// reaches it.
constexpr auto kLimit = std::chrono::seconds(30);

enum class Editor { Waits, Exits3, CrashesOnCommand };

struct Started {
  pid_t launcher = -1;
  pid_t editor = -1;
  int command = -1;  // write end: a byte asks the editor to run its command
};

// Forks a launcher; its editor reports its pid and then behaves as asked.
Started start_launcher(Editor behaviour, bool sigchld_ignored) {
  int pids[2], commands[2];
  if (::pipe(pids) != 0 || ::pipe(commands) != 0) return {};
  pid_t launcher = ::fork();
  if (launcher == 0) {
    ::close(pids[0]);
    ::close(commands[1]);
    rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    // As a parent that ignores SIGCHLD would hand it on across exec.
    ::signal(SIGCHLD, sigchld_ignored ? SIG_IGN : SIG_DFL);
    auto status = run_editor_in_own_session();
    if (status) ::_exit(*status);
    pid_t self = ::getpid();
    (void)!::write(pids[1], &self, sizeof self);
    if (behaviour == Editor::Exits3) ::_exit(3);
    char byte = 0;
    if (::read(commands[0], &byte, 1) == 1 && behaviour == Editor::CrashesOnCommand) ::raise(SIGSEGV);
    while (true) ::pause();
  }
  ::close(pids[1]);
  ::close(commands[0]);
  Started started{launcher, -1, commands[1]};
  if (::read(pids[0], &started.editor, sizeof started.editor) != sizeof started.editor) started.editor = -1;
  ::close(pids[0]);
  return started;
}

// The launcher's wait status, or none when it is still running at the limit
// (it is then killed).
std::optional<int> wait_for_launcher(pid_t launcher) {
  auto until = std::chrono::steady_clock::now() + kLimit;
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (::waitpid(launcher, &status, WNOHANG) == launcher) return status;
    timespec pause{0, 10 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
  ::kill(launcher, SIGKILL);
  ::waitpid(launcher, nullptr, 0);
  return std::nullopt;
}

std::string describe(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + ::strsignal(WTERMSIG(status));
  return "other";
}

std::string ended_by(int signal_number) { return std::string("signal ") + ::strsignal(signal_number); }

TEST(ShellLauncher, EndsWithItsEditorHoweverTheEditorEnds) {
  struct Case {
    const char* name;
    Editor editor;
    int signal_to_editor;   // 0: none
    int signal_to_launcher; // 0: none
    std::string expected;
  };
  const Case cases[] = {
      {"editor killed", Editor::Waits, SIGKILL, 0, ended_by(SIGKILL)},
      {"editor terminated", Editor::Waits, SIGTERM, 0, ended_by(SIGTERM)},
      {"editor crashes during a command", Editor::CrashesOnCommand, 0, 0, ended_by(SIGSEGV)},
      {"editor exits", Editor::Exits3, 0, 0, "exit 3"},
      {"SIGTERM to the launcher reaches the editor", Editor::Waits, 0, SIGTERM, ended_by(SIGTERM)},
  };
  for (bool ignored : {false, true}) {
    for (const auto& c : cases) {
      std::string name = std::string(c.name) + (ignored ? ", SIGCHLD ignored by the caller" : "");
      Started started = start_launcher(c.editor, ignored);
      ASSERT_GT(started.launcher, 0) << name;
      ASSERT_GT(started.editor, 0) << name;
      if (c.signal_to_editor != 0) ::kill(started.editor, c.signal_to_editor);
      if (c.signal_to_launcher != 0) ::kill(started.launcher, c.signal_to_launcher);
      if (c.editor == Editor::CrashesOnCommand) (void)!::write(started.command, "c", 1);
      auto status = wait_for_launcher(started.launcher);
      ::close(started.command);
      ASSERT_TRUE(status) << name << ": the launcher was still running after its editor";
      EXPECT_EQ(describe(*status), c.expected) << name;
    }
  }
}

}  // namespace
}  // namespace nebri::shell
