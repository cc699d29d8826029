#include "shell/own_process_group.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace nebri::shell {
namespace {

// How long the launcher sleeps at most before it looks at its editor again,
// should a SIGCHLD never reach it.
constexpr timespec kCheckInterval{1, 0};

// Ends this process as the editor ended: by the same signal when a signal
// ended it. Answers the status to return should the signal not end it.
int end_as(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (!WIFSIGNALED(status)) return 1;
  int by = WTERMSIG(status);
  ::signal(by, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, by);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(by);
  return 128 + by;
}

// Waits for the editor, passing signals on, and answers its exit status.
// The editor is looked at after every wake-up, whatever woke the launcher:
// a SIGCHLD can be missed (or merged with an earlier one), and a launcher
// waiting on an editor that is already gone would live on for good.
int supervise(pid_t editor, const sigset_t& watched) {
  while (true) {
    siginfo_t info{};
    int signal_number = ::sigtimedwait(&watched, &info, &kCheckInterval);
    if (signal_number > 0 && signal_number != SIGCHLD) ::kill(editor, signal_number);
    int status = 0;
    pid_t ended = ::waitpid(editor, &status, WNOHANG);
    if (ended == editor) return end_as(status);
    // Reaped elsewhere: its status is lost, but it is gone.
    if (ended < 0 && errno == ECHILD) return 1;
  }
}

}  // namespace

std::optional<int> run_editor_in_own_session() {
  sigset_t watched, before;
  sigemptyset(&watched);
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGCHLD}) sigaddset(&watched, signal_number);
  // Blocked before the split, so that no signal falls between the two.
  ::sigprocmask(SIG_BLOCK, &watched, &before);
  // An ignored SIGCHLD, inherited from whoever started the program, would
  // let the kernel reap the editor unseen and drop its exit status.
  struct sigaction inherited {};
  ::sigaction(SIGCHLD, nullptr, &inherited);
  struct sigaction child_default {};
  child_default.sa_handler = SIG_DFL;
  sigemptyset(&child_default.sa_mask);
  ::sigaction(SIGCHLD, &child_default, nullptr);
  pid_t parent = ::getpid();
  pid_t editor = ::fork();
  if (editor < 0) {
    ::sigaction(SIGCHLD, &inherited, nullptr);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    return std::nullopt;
  }
  if (editor > 0) return supervise(editor, watched);

  ::setsid();
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The parent may have gone before the line above took effect.
  if (::getppid() != parent) ::kill(::getpid(), SIGTERM);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  return std::nullopt;
}

}  // namespace nebri::shell
