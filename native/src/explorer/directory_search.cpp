#include "explorer/directory_search.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "documents/io_error.h"
#include "documents/paths.h"
#include "explorer/directory_children.h"
#include "explorer/fuzzy_score.h"
#include "explorer/ignored_folders.h"
#include "explorer/lossy_utf8.h"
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

struct Walk {
  const std::string& needle;
  bool show_ignored;
  const std::atomic<std::uint64_t>& counter;
  std::uint64_t request_id;
  std::string canonical_root;
  std::unordered_set<std::string> visited;
  BestCandidates files;
  BestCandidates folders;

  bool outdated() const { return counter.load(std::memory_order_relaxed) != request_id; }
};

bool is_dot_entry(std::string_view name) { return name == "." || name == ".."; }

std::optional<std::string> canonical_path(const std::string& path) {
  std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr), ::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

bool lies_inside(const std::string& path, const std::string& root) {
  if (path.size() < root.size() || path.compare(0, root.size(), root) != 0) return false;
  return path.size() == root.size() || root.back() == '/' || path[root.size()] == '/';
}

// The entry's own kind, links not followed: a folder, a link, or anything
// else; none when it cannot be read.
enum class Kind { Folder, Link, Other };
std::optional<Kind> entry_kind(const dirent& listed, const std::string& full) {
  unsigned char type = listed.d_type;
  if (type == DT_UNKNOWN) {
    struct stat info;
    if (::lstat(full.c_str(), &info) != 0) return std::nullopt;
    if (S_ISDIR(info.st_mode)) return Kind::Folder;
    return S_ISLNK(info.st_mode) ? Kind::Link : Kind::Other;
  }
  if (type == DT_DIR) return Kind::Folder;
  return type == DT_LNK ? Kind::Link : Kind::Other;
}

void rank(Walk& walk, std::string_view name, const std::string& full, const std::string& relative,
          bool is_folder) {
  std::string lossy_name = lossy_utf8(name);
  std::string lower_name = lower_case_full(lossy_name);
  auto score = fuzzy_score(lower_name, walk.needle);
  if (!score) return;
  BestCandidates& kept = is_folder ? walk.folders : walk.files;
  if (!kept.may_take(*score)) return;
  RankedDirectoryEntry candidate;
  candidate.score = *score;
  candidate.lower_name = std::move(lower_name);
  std::string lossy_relative = lossy_utf8(relative);
  std::replace(lossy_relative.begin(), lossy_relative.end(), '\\', '/');
  candidate.lower_relative_path = lower_case_full(lossy_relative);
  candidate.entry.path = lossy_utf8(full);
  candidate.entry.name = std::move(lossy_name);
  candidate.entry.isDirectory = is_folder;
  if (is_folder) candidate.raw_path = full;
  kept.offer(std::move(candidate));
}

Status push_directory_search_results(Walk& walk, const std::string& folder_path,
                                     const std::string& relative_folder) {
  if (walk.outdated()) return make_error(kSearchCancelledText);
  // The subfolders are walked once this folder is closed again: a deep tree
  // holds one open folder at a time, not one per level. The kept set does
  // not depend on the order in which entries are ranked.
  std::vector<std::pair<std::string, std::string>> subfolders;
  {
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(folder_path.c_str()), ::closedir);
    if (!folder) return make_error(documents::last_io_error_text());
    while (true) {
      if (walk.outdated()) return make_error(kSearchCancelledText);
      const dirent* listed = ::readdir(folder.get());
      if (listed == nullptr) break;
      std::string_view name = listed->d_name;
      if (is_dot_entry(name)) continue;
      std::string full = documents::join_path(folder_path, name);
      auto kind = entry_kind(*listed, full);
      if (!kind || *kind == Kind::Link) continue;
      bool is_folder = *kind == Kind::Folder;
      if (is_folder && !walk.show_ignored && is_ignored_folder_name(name)) continue;
      std::string relative = relative_folder.empty() ? std::string(name)
                                                     : relative_folder + "/" + std::string(name);
      rank(walk, name, full, relative, is_folder);
      if (is_folder) subfolders.emplace_back(std::move(full), std::move(relative));
    }
  }
  for (const auto& [full, relative] : subfolders) {
    if (walk.outdated()) return make_error(kSearchCancelledText);
    auto canonical = canonical_path(full);
    if (!canonical || !lies_inside(*canonical, walk.canonical_root)) continue;
    if (!walk.visited.insert(*canonical).second) continue;
    Status inner = push_directory_search_results(walk, full, relative);
    if (!inner && inner.error() == kSearchCancelledText) return inner;
  }
  return ok_status();
}

}  // namespace

Result<std::vector<DirectoryEntry>> search_directory_entries_in_path(
    const std::string& path, const std::string& query, bool show_ignored,
    const std::atomic<std::uint64_t>& counter, std::uint64_t request_id) {
  if (counter.load() != request_id) return make_error(kSearchCancelledText);
  if (!documents::is_directory(path)) return make_error(kNotADirectoryText);
  std::string needle = lower_case_full(search_needle(query));
  if (needle.empty()) return std::vector<DirectoryEntry>{};
  auto canonical_root = canonical_path(path);
  if (!canonical_root) return make_error(documents::last_io_error_text());

  Walk walk{needle, show_ignored, counter, request_id, *canonical_root, {}, {}, {}};
  walk.visited.insert(walk.canonical_root);
  Status walked = push_directory_search_results(walk, path, "");
  if (!walked) return make_error(walked.error());

  std::vector<DirectoryEntry> reply;
  for (auto& file : walk.files.take_sorted()) reply.push_back(std::move(file.entry));
  // Only the kept folders are listed once more, after the walk.
  for (auto& folder : walk.folders.take_sorted()) {
    folder.entry.hasChildren = directory_has_children(folder.raw_path, show_ignored);
    reply.push_back(std::move(folder.entry));
  }
  return reply;
}

}  // namespace nebri::explorer
