// The session store is read and written by one caller at a time: a save, a
// view-state save and a read of the session each hold this lock for their
// whole work. A read that took the manifest while a save replaced it would
// miss the content files the save had just deleted, drop those tabs and write
// its manifest back over the save's.
#pragma once

#include <filesystem>
#include <mutex>

#include "lib/unique_fd.h"

namespace nebri::documents {

class SessionStoreLock {
 public:
  // Waits for the store of `session_folder` (a folder that exists): for the
  // other threads of this process, and for another process by an advisory
  // lock on the folder where the file system has one.
  explicit SessionStoreLock(const std::filesystem::path& session_folder);

  SessionStoreLock(const SessionStoreLock&) = delete;
  SessionStoreLock& operator=(const SessionStoreLock&) = delete;

 private:
  std::unique_lock<std::mutex> threads_;
  UniqueFd folder_;  // holds the folder's lock until it closes
};

}  // namespace nebri::documents
