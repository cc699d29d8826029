// An answer worked out on a thread of its own while the program starts, for
// a command the page asks at once when it runs: the page takes seconds to
// be loaded, and the work is done by then instead of starting then.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "lib/json_kinds.h"

namespace nebri {

class EarlyAnswer {
 public:
  EarlyAnswer() = default;
  // Waits for the work, so that it never outlives what it reads.
  ~EarlyAnswer();
  EarlyAnswer(const EarlyAnswer&) = delete;
  EarlyAnswer& operator=(const EarlyAnswer&) = delete;

  // Starts `work` on its thread; once, and before the first take (a later
  // start does nothing). A `work` that throws leaves no answer.
  void start(std::function<json::Json()> work);
  // The answer, once: waits for it while the work still runs. Nothing after
  // the first take, when the work was never started or when it failed; the
  // caller then works the answer out itself.
  std::optional<json::Json> take();

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool started_ = false;
  bool finished_ = false;
  bool given_ = false;
  std::optional<json::Json> answer_;
  std::thread thread_;
};

}  // namespace nebri
