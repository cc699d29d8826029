#include "documents/session_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace nebri::documents {
namespace {

std::mutex& store_mutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

SessionStoreLock::SessionStoreLock(const std::filesystem::path& session_folder) : threads_(store_mutex()) {
  // Without the folder's lock (a file system that has none) the threads of
  // this process still take turns.
  UniqueFd folder(::open(session_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return;
  int locked;
  do {
    locked = ::flock(folder.get(), LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked == 0) folder_ = std::move(folder);
}

}  // namespace nebri::documents
