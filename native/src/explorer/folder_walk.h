// A depth-first walk of every folder below a root whose cost grows with the
// number of entries, not with the depth: each folder is opened relative to
// its parent and the way back up goes through "..", checked against the
// folder's identity, so no path is resolved from the root again, the walk
// holds at most three descriptors at any depth and its own stack lives on
// the heap. Links are never followed below the root, and a folder reached a
// second time (a bind mount of one above it) is not entered again.
#pragma once

#include <dirent.h>

#include <functional>
#include <string>
#include <string_view>

#include "lib/result.h"

namespace nebri::explorer {

class FolderWalk {
 public:
  enum class End { Finished, Stopped };
  enum class Entry { Next, Enter };

  // Called for every listed entry but "." and ".." with the listed folder's
  // descriptor; Enter marks a folder to be walked once this one is listed.
  using Visit = std::function<Entry(const dirent& entry, int folder_fd)>;
  // Asked before each folder, each entry and each subfolder is entered.
  using Stopped = std::function<bool()>;

  // Walks the root (links followed for the root itself). The root's own
  // listing failure is the error; a subfolder that cannot be opened or
  // listed is passed over.
  Result<End> run(const std::string& root, const Visit& visit, const Stopped& stopped);

  // The folder being listed, as the root was given joined with each name.
  const std::string& path() const { return path_; }
  // The same below the root: "" for the root itself, "a/b" below it.
  const std::string& relative() const { return relative_; }

 private:
  std::string path_;
  std::string relative_;
};

}  // namespace nebri::explorer
