#include "explorer/directory_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "lib/io_error.h"
#include "lib/paths.h"
#include "explorer/directory_children.h"
#include "explorer/folder_walk.h"
#include "explorer/fuzzy_score.h"
#include "explorer/ignored_folders.h"
#include "lib/utf8.h"
#include "lib/unicode_case.h"

namespace nebri::explorer {
namespace {

struct RankedDirectoryEntry {
  std::string lower_name;
  std::string lower_relative_path;
  DirectoryEntry entry;
  std::int64_t score = 0;
  std::string raw_path;  // the path's own bytes, for the listing after the walk
};

// Better first: higher score, then smaller lower-cased name, then smaller
// lower-cased relative path (byte order), so the kept set does not depend
// on the listing order.
bool ranks_better(const RankedDirectoryEntry& a, const RankedDirectoryEntry& b) {
  if (a.score != b.score) return a.score > b.score;
  if (a.lower_name != b.lower_name) return a.lower_name < b.lower_name;
  return a.lower_relative_path < b.lower_relative_path;
}

// At most kKeptPerKind candidates, the worst on top of a heap.
class BestCandidates {
 public:
  // Whether a candidate of this score could still be kept.
  bool may_take(std::int64_t score) const {
    return heap_.size() < kKeptPerKind || score >= heap_.front().score;
  }

  void offer(RankedDirectoryEntry candidate) {
    if (heap_.size() < kKeptPerKind) {
      heap_.push_back(std::move(candidate));
      std::push_heap(heap_.begin(), heap_.end(), ranks_better);
      return;
    }
    if (!ranks_better(candidate, heap_.front())) return;
    std::pop_heap(heap_.begin(), heap_.end(), ranks_better);
    heap_.back() = std::move(candidate);
    std::push_heap(heap_.begin(), heap_.end(), ranks_better);
  }

  std::vector<RankedDirectoryEntry> take_sorted() {
    std::stable_sort(heap_.begin(), heap_.end(), ranks_better);
    return std::move(heap_);
  }

 private:
  std::vector<RankedDirectoryEntry> heap_;
};

struct Search {
  const std::string& needle;
  bool show_ignored;
  const std::atomic<std::uint64_t>& counter;
  std::uint64_t request_id;
  BestCandidates files;
  BestCandidates folders;

  bool outdated() const { return counter.load(std::memory_order_relaxed) != request_id; }
};

// The entry's own kind, links not followed: a folder, a link, or anything
// else; none when it cannot be read.
enum class Kind { Folder, Link, Other };
std::optional<Kind> entry_kind(const dirent& listed, int folder_fd) {
  unsigned char type = listed.d_type;
  if (type == DT_UNKNOWN) {
    struct stat info;
    if (::fstatat(folder_fd, listed.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    if (S_ISDIR(info.st_mode)) return Kind::Folder;
    return S_ISLNK(info.st_mode) ? Kind::Link : Kind::Other;
  }
  if (type == DT_DIR) return Kind::Folder;
  return type == DT_LNK ? Kind::Link : Kind::Other;
}

// Only a candidate that may be kept pays for its paths.
void rank(Search& search, const FolderWalk& walk, std::string_view name, bool is_folder) {
  std::string lossy_name = lossy_utf8(name);
  std::string lower_name = lower_case_full(lossy_name);
  auto score = fuzzy_score(lower_name, search.needle);
  if (!score) return;
  BestCandidates& kept = is_folder ? search.folders : search.files;
  if (!kept.may_take(*score)) return;
  RankedDirectoryEntry candidate;
  candidate.score = *score;
  candidate.lower_name = std::move(lower_name);
  std::string relative = join_path(walk.relative(), name);
  std::string lossy_relative = lossy_utf8(relative);
  std::replace(lossy_relative.begin(), lossy_relative.end(), '\\', '/');
  candidate.lower_relative_path = lower_case_full(lossy_relative);
  std::string full = join_path(walk.path(), name);
  candidate.entry.path = lossy_utf8(full);
  candidate.entry.name = std::move(lossy_name);
  candidate.entry.isDirectory = is_folder;
  if (is_folder) candidate.raw_path = std::move(full);
  kept.offer(std::move(candidate));
}

// Ranks one listed entry; a folder that is not left out is entered once its
// own folder is listed (the kept set does not depend on the order).
FolderWalk::Entry visit_entry(Search& search, const FolderWalk& walk, const dirent& listed, int folder_fd) {
  auto kind = entry_kind(listed, folder_fd);
  if (!kind || *kind == Kind::Link) return FolderWalk::Entry::Next;
  std::string_view name = listed.d_name;
  bool is_folder = *kind == Kind::Folder;
  if (is_folder && !search.show_ignored && is_ignored_folder_name(name)) return FolderWalk::Entry::Next;
  rank(search, walk, name, is_folder);
  return is_folder ? FolderWalk::Entry::Enter : FolderWalk::Entry::Next;
}

}  // namespace

Result<std::vector<DirectoryEntry>> search_directory_entries_in_path(
    const std::string& path, const std::string& query, bool show_ignored,
    const std::atomic<std::uint64_t>& counter, std::uint64_t request_id) {
  if (counter.load() != request_id) return make_error(kSearchCancelledText);
  if (!is_directory(path)) return make_error(kNotADirectoryText);
  std::string needle = lower_case_full(search_needle(query));
  if (needle.empty()) return std::vector<DirectoryEntry>{};
  // Below the root links are never followed, so every folder walked lies inside it.
  Search search{needle, show_ignored, counter, request_id, {}, {}};
  FolderWalk walk;
  auto walked = walk.run(
      path, [&](const dirent& listed, int folder_fd) { return visit_entry(search, walk, listed, folder_fd); },
      [&] { return search.outdated(); });
  if (!walked) return make_error(walked.error());
  if (*walked == FolderWalk::End::Stopped) return make_error(kSearchCancelledText);

  std::vector<DirectoryEntry> reply;
  for (auto& file : search.files.take_sorted()) reply.push_back(std::move(file.entry));
  // Only the kept folders are listed once more, after the walk.
  for (auto& folder : search.folders.take_sorted()) {
    folder.entry.hasChildren = directory_has_children(folder.raw_path, show_ignored);
    reply.push_back(std::move(folder.entry));
  }
  return reply;
}

}  // namespace nebri::explorer
