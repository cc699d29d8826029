#include "shell/own_process_group.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace nebri::shell {
namespace {

// Waits for the editor, passing signals on, and answers its exit status. An
// editor ended by a signal ends this process by the same signal.
int supervise(pid_t editor, const sigset_t& watched) {
  while (true) {
    siginfo_t info{};
    int signal_number = ::sigwaitinfo(&watched, &info);
    if (signal_number < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (signal_number != SIGCHLD) {
      ::kill(editor, signal_number);
      continue;
    }
    int status = 0;
    pid_t ended = ::waitpid(editor, &status, WNOHANG);
    if (ended != editor) continue;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) {
      int by = WTERMSIG(status);
      ::signal(by, SIG_DFL);
      sigset_t only;
      sigemptyset(&only);
      sigaddset(&only, by);
      ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
      ::raise(by);
      return 128 + by;
    }
  }
  int status = 0;
  while (::waitpid(editor, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

std::optional<int> run_editor_in_own_session() {
  sigset_t watched, before;
  sigemptyset(&watched);
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGCHLD}) sigaddset(&watched, signal_number);
  // Blocked before the split, so that no signal falls between the two.
  ::sigprocmask(SIG_BLOCK, &watched, &before);
  pid_t parent = ::getpid();
  pid_t editor = ::fork();
  if (editor < 0) {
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
