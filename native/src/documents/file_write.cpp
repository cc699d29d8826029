// write_file_text: a save never leaves the file cut short. The new bytes go
// to a temporary file beside the target, which is synced and renamed over it.
// Where a rename would change what the file is (another owner, more than one
// hard link, a device or pipe, extended attributes such as ACLs or security
// labels that the new file cannot be given) or the folder takes no new
// files, the file is written in place instead.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "documents/commands.h"
#include "lib/io_error.h"
#include "lib/json_files.h"
#include "lib/paths.h"
#include "lib/unique_fd.h"
#include "lib/write_all.h"

namespace nebri::documents {
namespace {

// Where the bytes go: a link is written through to the file it names. None
// for a link that leads nowhere, which only an in-place write follows.
std::optional<std::string> resolved_target(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  std::unique_ptr<char, decltype(&::free)> real(::realpath(path.c_str(), nullptr), &::free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

int write_in_place(const std::string& path, std::string_view contents) {
  // Non-blocking: a pipe without a reader fails at once instead of hanging.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666));
  if (!fd.valid()) return errno;
  if (int error = write_all(fd.get(), contents)) return error;
  struct stat info;
  if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && ::fsync(fd.get()) != 0) {
    return errno;
  }
  return fd.close();
}

std::string temporary_path(const std::string& folder) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Short and independent of the target's name, which may be at the length limit.
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%lld%09ld", static_cast<long long>(now.tv_sec), now.tv_nsec);
  return join_path(folder, ".nebri-save." + std::to_string(::getpid()) + "." + stamp + ".tmp");
}

// Gives the new file every extended attribute of the old one (POSIX ACLs and
// security labels among them). False when one of them cannot be copied.
bool copy_extended_attributes(const std::string& from, int to_fd) {
  ssize_t length = ::listxattr(from.c_str(), nullptr, 0);
  if (length < 0) return errno == ENOTSUP;  // a file system without them
  if (length == 0) return true;
  std::vector<char> names(static_cast<std::size_t>(length));
  length = ::listxattr(from.c_str(), names.data(), names.size());
  if (length < 0) return false;
  std::vector<char> value;
  for (std::size_t at = 0; at < static_cast<std::size_t>(length);) {
    const char* name = names.data() + at;
    at += std::strlen(name) + 1;
    ssize_t size = ::getxattr(from.c_str(), name, nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<std::size_t>(size));
    size = ::getxattr(from.c_str(), name, value.data(), value.size());
    if (size < 0 || ::fsetxattr(to_fd, name, value.data(), static_cast<std::size_t>(size), 0) != 0) return false;
  }
  return true;
}

bool folder_refuses_new_files(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

enum class Outcome { Written, NeedsInPlace };

// Writes through a synced temporary file; `existing` is the old file, if any.
Result<Outcome> write_replacing(const std::string& target, std::string_view contents,
                                const struct stat* existing) {
  std::string folder = parent_component(target).value_or("");
  std::string temporary = temporary_path(folder);
  UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!fd.valid()) {
    if (folder_refuses_new_files(errno)) return Outcome::NeedsInPlace;
    return make_error(last_io_error_text());
  }
  int error = write_all(fd.get(), contents);
  if (error == 0 && existing != nullptr) {
    if (existing->st_gid != getegid() && ::fchown(fd.get(), -1, existing->st_gid) != 0) {
      // The group cannot be kept by a new file: keep the old file instead.
      ::unlink(temporary.c_str());
      return Outcome::NeedsInPlace;
    }
    if (::fchmod(fd.get(), existing->st_mode & 07777) != 0) error = errno;
    if (error == 0 && !copy_extended_attributes(target, fd.get())) {
      ::unlink(temporary.c_str());
      return Outcome::NeedsInPlace;
    }
  }
  if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
  if (error == 0) error = fd.close();
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return make_error(io_error_text(error));
  }
  sync_folder(folder);
  return Outcome::Written;
}

}  // namespace

Status write_file_text(const std::string& path, const std::string& contents) {
  if (has_nul(path)) return make_error(kNulInPathText);
  auto parent = parent_component(path);
  if (parent && !is_directory(*parent)) return make_error("Parent folder does not exist.");

  auto resolved = resolved_target(path);
  if (!resolved) {
    if (int error = write_in_place(path, contents)) return make_error(io_error_text(error));
    return ok_status();
  }
  const std::string& target = *resolved;
  struct stat existing;
  bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return make_error(io_error_text(EISDIR));
  // A replacing rename needs only the folder's permission: a file that the
  // user may not write is refused as writing it in place would be.
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    return make_error(last_io_error_text());
  }

  bool replaceable = file_name_component(target).has_value() &&
                     (!exists || (S_ISREG(existing.st_mode) && existing.st_nlink == 1 &&
                                  existing.st_uid == geteuid()));
  if (replaceable) {
    auto outcome = write_replacing(target, contents, exists ? &existing : nullptr);
    if (!outcome) return make_error(outcome.error());
    if (*outcome == Outcome::Written) return ok_status();
  }
  if (int error = write_in_place(target, contents)) return make_error(io_error_text(error));
  return ok_status();
}

}  // namespace nebri::documents
