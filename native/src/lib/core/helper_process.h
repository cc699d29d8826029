// Work that may block for good or grow without bound, run in a helper: a
// fresh process of this same executable, started in a helper mode. The
// caller waits at most a time limit, the helper's heap is bounded, and a
// helper that overruns is killed, so no thread of ours stays blocked and
// nothing it did reaches our memory. Being a new program image, the helper
// inherits none of our threads, locks or descriptors (a forked copy of the
// threaded window process would inherit every lock another thread held).
#pragma once

#include <chrono>
#include <cstring>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace nebri {

// The first argument of a helper's command line; its mode and heap bound follow.
inline constexpr const char* kHelperArgument = "--nebri-helper";

struct HelperLimits {
  std::chrono::milliseconds time;
  // Heap the helper may add to what it has when it starts.
  std::size_t extra_memory_bytes;
};

// The bytes the helper's work returned (Answered), or how it failed:
// TimedOut past the limit, Failed when it died, failed or could not start.
struct HelperOutcome {
  enum class Kind { Answered, TimedOut, Failed };
  Kind kind = Kind::Failed;
  std::string bytes;
};

// Starts this executable in helper mode `mode` and collects its answer.
HelperOutcome run_helper(const std::string& mode, const HelperLimits& limits);

struct HelperMode {
  const char* name;
  std::function<std::string()> work;
};

// The helper's side, called first in main before anything else starts:
// when the command line asks for a helper, bounds the heap, runs the work
// of its mode (one of `modes`), writes the answer and answers the exit
// status for main to return; nothing when it asks for none.
std::optional<int> serve_helper_mode(int argc, char** argv, std::span<const HelperMode> modes);

// Whether this command line starts a helper (`serve_helper_mode` answers it).
inline bool is_helper_invocation(int argc, char** argv) {
  return argc == 4 && std::strcmp(argv[1], kHelperArgument) == 0;
}

}  // namespace nebri
