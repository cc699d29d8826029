#include "explorer/folder_walk.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "lib/io_error.h"
#include "lib/paths.h"
#include "lib/unique_fd.h"

namespace nebri::explorer {
namespace {

using nebri::UniqueFd;

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

struct FolderId {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderId&) const = default;
};

struct FolderIdHash {
  std::size_t operator()(const FolderId& id) const {
    return std::hash<std::uint64_t>()(id.inode) * 31 + std::hash<std::uint64_t>()(id.device);
  }
};

std::optional<FolderId> identity(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return std::nullopt;
  return FolderId{info.st_dev, info.st_ino};
}

// One folder on the way down: the subfolders still to walk and where its
// own path ends in the path texts.
struct Frame {
  FolderId id;
  std::vector<std::string> subfolders;
  std::size_t next = 0;
  std::size_t path_length = 0;
  std::size_t relative_length = 0;
};

enum class Listed { Done, Failed, Stopped };

// Lists the open folder through a copy of its descriptor (the original is
// kept for opening the subfolders); `error` is the failure's number.
Listed list_folder(int fd, const FolderWalk::Visit& visit, const FolderWalk::Stopped& stopped,
                   std::vector<std::string>& subfolders, int& error) {
  if (stopped()) return Listed::Stopped;
  int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) {
    error = errno;
    return Listed::Failed;
  }
  std::unique_ptr<DIR, int (*)(DIR*)> folder(::fdopendir(copy), ::closedir);
  if (!folder) {
    error = errno;
    ::close(copy);
    return Listed::Failed;
  }
  while (true) {
    if (stopped()) return Listed::Stopped;
    const dirent* listed = ::readdir(folder.get());
    if (listed == nullptr) break;
    std::string_view name = listed->d_name;
    if (name == "." || name == "..") continue;
    if (visit(*listed, fd) == FolderWalk::Entry::Enter) subfolders.emplace_back(name);
  }
  return Listed::Done;
}

// The parent again, from its child through "..", else by its path; none
// when neither is the folder that was left (it was moved meanwhile).
UniqueFd reopen_parent(const UniqueFd& child, const FolderId& parent, const std::string& parent_path) {
  if (child.valid()) {
    UniqueFd up(::openat(child.get(), "..", kOpenFolder));
    if (up.valid() && identity(up.get()) == parent) return up;
  }
  UniqueFd by_path(::open(parent_path.c_str(), kOpenFolder));
  if (by_path.valid() && identity(by_path.get()) == parent) return by_path;
  return UniqueFd();
}

void append_name(std::string& path, std::string_view name) {
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
}

}  // namespace

Result<FolderWalk::End> FolderWalk::run(const std::string& root, const Visit& visit, const Stopped& stopped) {
  path_ = root;
  relative_.clear();
  if (has_nul(root)) return make_error(kNulInPathText);
  UniqueFd folder(::open(root.c_str(), kOpenFolder));
  if (!folder.valid()) return make_error(last_io_error_text());
  auto root_id = identity(folder.get());
  if (!root_id) return make_error(last_io_error_text());

  std::unordered_set<FolderId, FolderIdHash> visited{*root_id};
  std::vector<Frame> stack;
  stack.push_back({*root_id, {}, 0, path_.size(), 0});
  int error = 0;
  switch (list_folder(folder.get(), visit, stopped, stack.back().subfolders, error)) {
    case Listed::Stopped: return End::Stopped;
    case Listed::Failed: return make_error(io_error_text(error));
    case Listed::Done: break;
  }

  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.subfolders.size()) {
      stack.pop_back();
      if (stack.empty()) break;
      Frame& parent = stack.back();
      path_.resize(parent.path_length);
      relative_.resize(parent.relative_length);
      folder = reopen_parent(folder, parent.id, path_);
      // Its other subfolders cannot be reached any more.
      if (!folder.valid()) parent.next = parent.subfolders.size();
      continue;
    }
    if (stopped()) return End::Stopped;
    std::string name = std::move(frame.subfolders[frame.next++]);
    // Never through a link, even one put in a folder's place since it was listed.
    UniqueFd child(::openat(folder.get(), name.c_str(), kOpenFolder | O_NOFOLLOW));
    if (!child.valid()) continue;
    auto child_id = identity(child.get());
    if (!child_id || !visited.insert(*child_id).second) continue;

    append_name(path_, name);
    append_name(relative_, name);
    Frame entered{*child_id, {}, 0, path_.size(), relative_.size()};
    Listed listed = list_folder(child.get(), visit, stopped, entered.subfolders, error);
    if (listed == Listed::Stopped) return End::Stopped;
    if (listed == Listed::Failed || entered.subfolders.empty()) {
      // Nothing to walk below it: this folder stays open for the next one.
      path_.resize(frame.path_length);
      relative_.resize(frame.relative_length);
      continue;
    }
    stack.push_back(std::move(entered));
    folder = std::move(child);
  }
  return End::Finished;
}

}  // namespace nebri::explorer
