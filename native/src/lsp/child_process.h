// Child processes of the language-server features (probes and servers):
// each runs in its own process group with descriptors we choose, and one
// guard kills the group, closes our ends and reaps it on every way out.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "lib/unique_fd.h"
#include "lib/result.h"

namespace nebri::lsp {

using nebri::UniqueFd;
using Clock = std::chrono::steady_clock;

enum class ChildStream { Null, Pipe };

struct ChildOptions {
  ChildStream stdin_stream = ChildStream::Null;
  ChildStream stdout_stream = ChildStream::Null;
  ChildStream stderr_stream = ChildStream::Null;
  // Replaces the child's PATH when set.
  std::optional<std::string> path_variable;
};

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ~ChildProcess();

  // Starts `argv[0]` (searched on PATH when it holds no "/"). The error is
  // the system's message in the io_error_text form.
  static Result<ChildProcess> start(const std::vector<std::string>& argv, const ChildOptions& options);

  pid_t pid() const { return pid_; }
  // Our ends of the child's standard streams (when piped).
  UniqueFd& input() { return input_; }
  UniqueFd& output() { return output_; }
  UniqueFd& error_output() { return error_output_; }

  // Waits until the child ends or the deadline passes; true when it ended
  // (and was reaped), with its wait status.
  bool wait_until(Clock::time_point deadline, int* status = nullptr);

  // Kills the whole group; descriptors and the child's status stay.
  void kill_group();

  // Kills the whole group, closes our ends and reaps the child.
  void finish();

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  UniqueFd pidfd_;
  UniqueFd input_;
  UniqueFd output_;
  UniqueFd error_output_;
};

// Milliseconds from now until the deadline, 0 when it has passed.
int millis_until(Clock::time_point deadline);

}  // namespace nebri::lsp
