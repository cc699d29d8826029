/*
 * Runs one piece of work on its own thread and hands its result to one taker; the mutex guards the
 * flags and the answer, but is not held while the work runs.
 */
#include "lib/core/early_answer.h"

#include <utility>

namespace nebri {

EarlyAnswer::~EarlyAnswer() {
  if (thread_.joinable()) thread_.join();
}

void EarlyAnswer::start(std::function<json::Json()> work) {
  std::lock_guard lock(mutex_);
  if (started_ || given_) return;
  started_ = true;
  thread_ = std::thread([this, work = std::move(work)]() {
    std::optional<json::Json> answer;
    try {
      answer = work();
    } catch (...) {
      // No answer: the command works it out when it is asked.
    }
    std::lock_guard done(mutex_);
    answer_ = std::move(answer);
    finished_ = true;
    done_.notify_all();
  });
}

std::optional<json::Json> EarlyAnswer::take() {
  std::unique_lock lock(mutex_);
  if (given_ || !started_) {
    // A take that comes first also closes the door, so a later start launches no thread.
    given_ = true;
    return std::nullopt;
  }
  given_ = true;
  done_.wait(lock, [this] { return finished_; });
  return std::exchange(answer_, std::nullopt);
}

}  // namespace nebri
