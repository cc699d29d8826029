/*
 * Sets variables in this process's own environment and remembers their names under one mutex, so
 * that the list built for another program can leave out exactly those.
 */
#include "lib/core/web_process_settings.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

extern char** environ;

namespace nebri {
namespace {

struct Added {
  std::mutex mutex;
  std::set<std::string> names;
};

Added& added() {
  static Added names;
  return names;
}

}  // namespace

void set_for_web_processes(const char* name, const char* value) {
  // A variable set to empty text also counts as present, and a second call for the same name keeps
  // the first value.
  if (std::getenv(name) != nullptr) return;
  Added& own = added();
  std::lock_guard lock(own.mutex);
  if (::setenv(name, value, 0) == 0) own.names.insert(name);
}

std::vector<std::string> environment_for_other_programs() {
  Added& own = added();
  std::lock_guard lock(own.mutex);
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    std::string name = equals == nullptr ? std::string(*entry) : std::string(*entry, static_cast<std::size_t>(equals - *entry));
    if (!own.names.count(name)) entries.emplace_back(*entry);
  }
  return entries;
}

}  // namespace nebri
