/*
 * Runs a function in a forked child and brings its string back through a pipe. The parent reads
 * until end of stream, deadline or error, kills the child in the last two cases, and then reaps
 * it. Bytes count as an answer only when the stream ended and the child exited with 0, so a text
 * cut short is never handed on.
 */
#include "settings/forked_call.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "lib/unique_fd.h"
#include "lib/write_all.h"

namespace nebri::settings {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kAnswerFd = 3;

// The heap the child inherited, from /proc/self/statm ("data" pages).
std::size_t inherited_data_bytes() {
  int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[256];
  ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return 0;
  text[n] = '\0';
  unsigned long fields[6] = {};
  if (std::sscanf(text, "%lu %lu %lu %lu %lu %lu", &fields[0], &fields[1], &fields[2], &fields[3], &fields[4],
                  &fields[5]) != 6) {
    return 0;
  }
  return fields[5] * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

[[noreturn]] void run_child(const std::function<std::string()>& work, int answer_fd, std::size_t extra) {
  // The answer's descriptor moves to 3 first, so that one call can then close everything from 4
  // up. Standard input, output and error stay open.
  if (answer_fd != kAnswerFd && ::dup2(answer_fd, kAnswerFd) < 0) ::_exit(1);
  ::close_range(kAnswerFd + 1, ~0U, 0);
  rlimit data{};
  if (::getrlimit(RLIMIT_DATA, &data) == 0) {
    rlim_t wanted = static_cast<rlim_t>(inherited_data_bytes() + extra);
    // Inherited data counts against the limit, so it is added: 40 MB inherited and 512 MB extra
    // give 552 MB. A sum at or above a finite hard limit leaves the current soft limit in place.
    if (data.rlim_max == RLIM_INFINITY || wanted < data.rlim_max) data.rlim_cur = wanted;
    ::setrlimit(RLIMIT_DATA, &data);
  }
  try {
    std::string bytes = work();
    ::_exit(write_all(kAnswerFd, bytes) == 0 ? 0 : 1);
  } catch (...) {
    ::_exit(1);
  }
}

}  // namespace

ForkedOutcome run_forked(const std::function<std::string()>& work, const ForkedLimits& limits) {
  ForkedOutcome outcome;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return outcome;
  UniqueFd read_end(ends[0]);
  UniqueFd write_end(ends[1]);
  pid_t child = ::fork();
  if (child < 0) return outcome;
  if (child == 0) run_child(work, ends[1], limits.extra_memory_bytes);
  // While the parent holds a write end, the pipe never reports end of stream and each call would
  // run to its deadline.
  write_end.reset();

  auto deadline = Clock::now() + limits.time;
  bool timed_out = false;
  bool broken = false;
  char buffer[65536];
  while (true) {
    // Rounded up: with 0.4 ms left, truncation would give 0 and report a timeout too early.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      timed_out = true;
      break;
    }
    pollfd wait{read_end.get(), POLLIN, 0};
    int ready = ::poll(&wait, 1, static_cast<int>(std::min<long long>(left, 60'000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      broken = true;
      break;
    }
    if (ready == 0) continue;
    ssize_t n = ::read(read_end.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      broken = n < 0;
      break;
    }
    outcome.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  // The kill must precede waitpid, which would otherwise wait on a child that may never end.
  if (timed_out || broken) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (timed_out) outcome.kind = ForkedOutcome::Kind::TimedOut;
  else if (!broken && WIFEXITED(status) && WEXITSTATUS(status) == 0) outcome.kind = ForkedOutcome::Kind::Answered;
  if (outcome.kind != ForkedOutcome::Kind::Answered) outcome.bytes.clear();
  return outcome;
}

}  // namespace nebri::settings
