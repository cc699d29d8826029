/*
 * Holds both sides of a helper run. The caller's side spawns this executable again with a pipe at
 * a fixed descriptor, gathers bytes until end of file or the deadline, then reaps the child and
 * judges its exit status. The helper's side recognises its command line, bounds its heap, runs the
 * chosen work and writes the result to that descriptor. The two must agree on the descriptor
 * number and on the order of the arguments.
 */
#include "lib/core/helper_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/spawn_setup.h"
#include "lib/unique_fd.h"
#include "lib/write_all.h"

extern char** environ;

namespace nebri {
namespace {

using Clock = std::chrono::steady_clock;
// Where the helper finds its answer's pipe.
constexpr int kAnswerFd = 3;
// The answer pipe's write end is moved at least this high before the spawn,
// so that the helper's copy at kAnswerFd is always a fresh descriptor.
constexpr int kAboveAnswerFd = 10;

// The heap this process has, from /proc/self/statm ("data" pages).
std::size_t data_bytes() {
  int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[256];
  ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return 0;
  // The read left one byte free for this terminator, which sscanf needs.
  text[n] = '\0';
  unsigned long fields[6] = {};
  if (std::sscanf(text, "%lu %lu %lu %lu %lu %lu", &fields[0], &fields[1], &fields[2], &fields[3], &fields[4],
                  &fields[5]) != 6) {
    return 0;
  }
  return fields[5] * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

void bound_heap(std::size_t extra) {
  rlimit data{};
  if (::getrlimit(RLIMIT_DATA, &data) != 0) return;
  // The limit counts what is already in use, so the allowance goes on top: 20 MiB at the start
  // plus 64 MiB extra gives 84 MiB.
  rlim_t wanted = static_cast<rlim_t>(data_bytes() + extra);
  // A soft limit above the hard one would be refused, so in that case the current soft limit
  // stays.
  if (data.rlim_max == RLIM_INFINITY || wanted < data.rlim_max) data.rlim_cur = wanted;
  ::setrlimit(RLIMIT_DATA, &data);
}

// Standard input from /dev/null, the answer pipe at kAnswerFd and nothing
// else of ours; no blocked signal and every signal at its default.
bool prepare(SpawnSetup& setup, int answer_end) {
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  // File actions run in the order they are added: the pipe must be copied to 3 before everything
  // from 4 up is closed, because its original sits at 10 or above. The copy has no close-on-exec
  // flag and so survives into the new image.
  return posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
         posix_spawn_file_actions_adddup2(&setup.actions, answer_end, kAnswerFd) == 0 &&
         posix_spawn_file_actions_addclosefrom_np(&setup.actions, kAnswerFd + 1) == 0 &&
         posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0 &&
         posix_spawnattr_setsigmask(&setup.attributes, &none) == 0 &&
         posix_spawnattr_setsigdefault(&setup.attributes, &all) == 0;
}

// Reads the answer until the helper closes its end, the time is up or the pipe fails.
HelperOutcome::Kind collect(int read_end, Clock::time_point deadline, std::string& bytes) {
  char buffer[65536];
  while (true) {
    // Rounded up, so 0.4 ms left still polls for 1 ms and zero means that the deadline has really
    // passed.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return HelperOutcome::Kind::TimedOut;
    pollfd wait{read_end, POLLIN, 0};
    // The cap keeps the cast to int in range; a limit of 90 s polls for 60 s, comes back with 0
    // and polls again for the rest.
    int ready = ::poll(&wait, 1, static_cast<int>(std::min<long long>(left, 60'000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return HelperOutcome::Kind::Failed;
    if (ready == 0) continue;
    ssize_t n = ::read(read_end, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return HelperOutcome::Kind::Failed;
    if (n == 0) return HelperOutcome::Kind::Answered;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

HelperOutcome run_helper(const std::string& mode, const HelperLimits& limits) {
  HelperOutcome outcome;
  int ends[2];
  // Close-on-exec keeps the write end out of programs that other threads start meanwhile; a copy
  // held there would delay end of file.
  if (::pipe2(ends, O_CLOEXEC) != 0) return outcome;
  UniqueFd read_end(ends[0]);
  UniqueFd write_end(::fcntl(ends[1], F_DUPFD_CLOEXEC, kAboveAnswerFd));
  ::close(ends[1]);
  if (!write_end.valid()) return outcome;
  SpawnSetup setup;
  if (!prepare(setup, write_end.get())) return outcome;
  std::string heap = std::to_string(limits.extra_memory_bytes);
  // Four arguments in the order the helper reads them: mode at index 2, heap bound at 3.
  char* argv[] = {const_cast<char*>("nebri-helper"), const_cast<char*>(kHelperArgument),
                  const_cast<char*>(mode.c_str()), heap.data(), nullptr};
  pid_t child = -1;
  if (::posix_spawn(&child, "/proc/self/exe", &setup.actions, &setup.attributes, argv, environ) != 0) return outcome;
  // Our own write end has to go before reading, or the pipe would never reach end of file and each
  // run would time out.
  write_end.reset();

  HelperOutcome::Kind read = collect(read_end.get(), Clock::now() + limits.time, outcome.bytes);
  // The kill comes before the wait, which has no time limit of its own.
  if (read != HelperOutcome::Kind::Answered) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (read == HelperOutcome::Kind::TimedOut) outcome.kind = read;
  else if (read == HelperOutcome::Kind::Answered && WIFEXITED(status) && WEXITSTATUS(status) == 0) outcome.kind = read;
  // Bytes that arrived before a timeout or a failure are partial, so they are dropped.
  if (outcome.kind != HelperOutcome::Kind::Answered) outcome.bytes.clear();
  return outcome;
}

std::optional<int> serve_helper_mode(int argc, char** argv, std::span<const HelperMode> modes) {
  if (!is_helper_invocation(argc, argv)) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  unsigned long long extra = std::strtoull(argv[3], &end, 10);
  // The whole argument must be a number: "12x" stops at the x and gives status 2.
  if (errno != 0 || end == argv[3] || *end != '\0') return 2;
  for (const auto& mode : modes) {
    if (std::strcmp(argv[2], mode.name) != 0) continue;
    // Set before the work starts, so its allocations count against the bound; a std::bad_alloc
    // ends in the catch below as status 1.
    bound_heap(static_cast<std::size_t>(extra));
    try {
      return write_all(kAnswerFd, mode.work()) == 0 ? 0 : 1;
    } catch (...) {
      return 1;
    }
  }
  std::fprintf(stderr, "nebri: no helper mode \"%s\"\n", argv[2]);
  return 2;
}

}  // namespace nebri
