// Work that may block for good or grow without bound, run in a forked copy
// of the process: the caller waits at most a time limit, the copy's memory
// is bounded, and a copy that overruns is killed, so no thread of ours stays
// blocked and nothing it did reaches our own memory.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "lib/result.h"

namespace nebri::settings {

struct ForkedLimits {
  std::chrono::milliseconds time;
  // Heap the copy may add to what it inherited.
  std::size_t extra_memory_bytes;
};

// The bytes that `work` returned in the child (Answered), or how it failed:
// TimedOut past the limit, Failed when the child died or could not start.
struct ForkedOutcome {
  enum class Kind { Answered, TimedOut, Failed };
  Kind kind = Kind::Failed;
  std::string bytes;
};

// The child runs nothing but `work` and then ends at once (no exit handlers,
// no other thread, no descriptor of ours but its answer's): keep `work` to
// libraries that share no lock with another thread of this process.
ForkedOutcome run_forked(const std::function<std::string()>& work, const ForkedLimits& limits);

}  // namespace nebri::settings
