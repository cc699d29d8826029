// The per-window number of the newest folder search, shared by the search
// and cancel commands so a newer request ends an older one.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace nebri {

class DirectorySearchState {
 public:
  using Counter = std::shared_ptr<std::atomic<std::uint64_t>>;

  // The counter of a window label, created at 0 when the label has none yet.
  Counter generation_for(const std::string& label) {
    std::lock_guard lock(mutex_);
    auto& counter = counters_[label];
    if (!counter) counter = std::make_shared<std::atomic<std::uint64_t>>(0);
    return counter;
  }

  // A window's page starts anew (a reload): its running searches stop, and
  // its new page numbers its requests from 1 against a fresh counter at 0.
  void restart_for(const std::string& label) {
    std::lock_guard lock(mutex_);
    auto& counter = counters_[label];
    if (counter) raise_to(counter, std::numeric_limits<std::uint64_t>::max());
    counter = std::make_shared<std::atomic<std::uint64_t>>(0);
  }

  // Raises a counter to `value`; never lowers it.
  static void raise_to(const Counter& counter, std::uint64_t value) {
    auto current = counter->load();
    while (current < value && !counter->compare_exchange_weak(current, value)) {
    }
  }

 private:
  std::mutex mutex_;
  std::map<std::string, Counter> counters_;
};

}  // namespace nebri
