/*
 * Starts a child with posix_spawn, each standard stream joined to a pipe or /dev/null, and later
 * waits for it or kills it. ChildProcess holds the process id, a pidfd for waiting and our pipe
 * ends; start fills them, and finish, also run by the destructor, gives them up. The flag reaped_
 * ties the methods together: once the child is reaped its id may belong to another process, so no
 * signal is sent after that.
 */
#include "lsp/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "lib/io_error.h"
#include "lib/spawn_setup.h"

extern char** environ;

namespace nebri::lsp {
namespace {

// Gives the read end first and the write end second, so start moves opposite halves for stdin than
// for the two outputs.
Result<std::pair<UniqueFd, UniqueFd>> make_pipe() {
  int ends[2];
  // Close-on-exec is set as the pipe is made, so a process spawned by another thread at that
  // moment cannot inherit an end and hold the pipe open. The dup2 copies in the child do not carry
  // the flag.
  if (::pipe2(ends, O_CLOEXEC) != 0) return make_error(last_io_error_text());
  return std::pair<UniqueFd, UniqueFd>{UniqueFd(ends[0]), UniqueFd(ends[1])};
}

// The environment with PATH replaced.
std::vector<std::string> environment_with_path(const std::string& path) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // The "=" is part of the comparison, so a variable such as PATHEXT is kept.
    if (std::strncmp(*entry, "PATH=", 5) != 0) entries.emplace_back(*entry);
  }
  entries.push_back("PATH=" + path);
  return entries;
}

}  // namespace

// Fractions are cut off: 0.4 ms left counts as 0, which callers take as passed. The cap keeps the
// value within int, and both waiting loops ask again after each wake.
int millis_until(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return 0;
  return left > 1'000'000 ? 1'000'000 : static_cast<int>(left);
}

// The source is left with pid_ -1, so its destructor neither signals nor reaps the child that now
// belongs to the new object.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      reaped_(other.reaped_),
      pidfd_(std::move(other.pidfd_)),
      input_(std::move(other.input_)),
      output_(std::move(other.output_)),
      error_output_(std::move(other.error_output_)) {}

ChildProcess::~ChildProcess() { finish(); }

Result<ChildProcess> ChildProcess::start(const std::vector<std::string>& argv,
                                         const ChildOptions& options) {
  if (argv.empty()) return make_error(io_error_text(ENOENT));
  for (const auto& part : argv) {
    // The arguments travel as C strings, and an inner NUL would cut one short unnoticed.
    if (part.find('\0') != std::string::npos) return make_error(io_error_text(EINVAL));
  }
  SpawnSetup setup;
  // These close when start returns. Our copy of an output's write end has to go, or reading that
  // output would not reach its end after the child exits.
  UniqueFd child_in, child_out, child_err;
  // Until the spawn succeeds pid_ stays -1, so an early return only closes pipe ends.
  ChildProcess child;
  if (options.stdin_stream == ChildStream::Pipe) {
    auto ends = make_pipe();
    if (!ends) return make_error(ends.error());
    child_in = std::move(ends->first);
    child.input_ = std::move(ends->second);
  }
  if (options.stdout_stream == ChildStream::Pipe) {
    auto ends = make_pipe();
    if (!ends) return make_error(ends.error());
    child.output_ = std::move(ends->first);
    child_out = std::move(ends->second);
  }
  if (options.stderr_stream == ChildStream::Pipe) {
    auto ends = make_pipe();
    if (!ends) return make_error(ends.error());
    child.error_output_ = std::move(ends->first);
    child_err = std::move(ends->second);
  }
  auto* actions = &setup.actions;
  if (child_in.valid()) posix_spawn_file_actions_adddup2(actions, child_in.get(), 0);
  else posix_spawn_file_actions_addopen(actions, 0, "/dev/null", O_RDONLY, 0);
  if (child_out.valid()) posix_spawn_file_actions_adddup2(actions, child_out.get(), 1);
  else posix_spawn_file_actions_addopen(actions, 1, "/dev/null", O_WRONLY, 0);
  if (child_err.valid()) {
    posix_spawn_file_actions_adddup2(actions, child_err.get(), 2);
  } else {
    posix_spawn_file_actions_addopen(actions, 2, "/dev/null", O_WRONLY, 0);
  }
  // Nothing else of ours leaks into the child, whatever other code opened.
  posix_spawn_file_actions_addclosefrom_np(actions, 3);

  // Its own group, so one signal reaches everything it starts; default
  // signal handling, since this process ignores SIGPIPE.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
  // The signal mask is inherited, so it is emptied in case the calling thread blocks signals.
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  // Group 0 means a new group whose id is the child's own pid; the kill(-pid_) calls rely on that.
  posix_spawnattr_setpgroup(&setup.attributes, 0);
  posix_spawnattr_setflags(&setup.attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> args;
  for (const auto& part : argv) args.push_back(const_cast<char*>(part.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> env_texts;
  std::vector<char*> env;
  char** envp = environ;
  if (options.path_variable) {
    env_texts = environment_with_path(*options.path_variable);
    // The pointers are taken only once env_texts is complete, since growing the vector could move
    // its strings. It must live until the spawn call returns.
    for (auto& entry : env_texts) env.push_back(entry.data());
    env.push_back(nullptr);
    envp = env.data();
  }
  pid_t pid = -1;
  int code = argv[0].find('/') == std::string::npos
                 ? posix_spawnp(&pid, argv[0].c_str(), actions, &setup.attributes, args.data(), envp)
                 : posix_spawn(&pid, argv[0].c_str(), actions, &setup.attributes, args.data(), envp);
  // The spawn functions return the error number instead of setting errno.
  if (code != 0) return make_error(io_error_text(code));
  child.pid_ = pid;
  // The child is not reaped yet, so pid still names it. If the call fails, the descriptor is -1
  // and wait_until falls back to short sleeps.
  child.pidfd_.reset(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  return child;
}

// Returns true at once, leaving *status untouched, when no child was started or it was reaped
// before. The child is checked ahead of the deadline, so a deadline already past still gets one
// look.
bool ChildProcess::wait_until(Clock::time_point deadline, int* status) {
  if (pid_ < 0 || reaped_) return true;
  for (;;) {
    // Seen ended but not reaped yet: its id still names the group, so the
    // group can be killed without reaching a stranger that reused the id.
    siginfo_t info{};
    // With WNOHANG and nothing ended, the call succeeds and si_pid stays 0; WNOWAIT leaves the
    // child for the waitpid below.
    int seen = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
    if (seen < 0 && errno == EINTR) continue;
    if (seen < 0 || info.si_pid == pid_) {
      ::kill(-pid_, SIGKILL);
      int wait_status = -1;
      while (::waitpid(pid_, &wait_status, 0) < 0 && errno == EINTR) {
      }
      reaped_ = true;
      if (status != nullptr) *status = wait_status;
      return true;
    }
    int timeout = millis_until(deadline);
    if (timeout == 0) return false;
    // A pidfd becomes readable when the process ends. Without one, the sleep lasts at most 20 ms
    // per round; either way the loop checks the child again.
    if (pidfd_.valid()) {
      pollfd watch{pidfd_.get(), POLLIN, 0};
      ::poll(&watch, 1, timeout);
    } else {
      ::usleep(timeout < 20 ? timeout * 1000 : 20'000);
    }
  }
}

// Leaves reaped_ false, so finish or wait_until can still collect the child.
void ChildProcess::kill_group() {
  if (pid_ >= 0 && !reaped_) {
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
  }
}

// The kill comes before waitpid, which would otherwise block for as long as the child runs.
// Calling it again is harmless, since pid_ is -1 by then.
void ChildProcess::finish() {
  input_.reset();
  if (pid_ >= 0 && !reaped_) {
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
  }
  output_.reset();
  error_output_.reset();
  pidfd_.reset();
  pid_ = -1;
}

}  // namespace nebri::lsp
