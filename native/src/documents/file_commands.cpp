// The page's file commands: kind, read, size, fingerprint, create, rename,
// delete. Paths are taken as given; names are trimmed.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <limits>

#include "documents/commands.h"
#include "lib/io_error.h"
#include "lib/json_files.h"
#include "lib/paths.h"
#include "lib/unique_fd.h"
#include "lib/utf8.h"

namespace nebri::documents {
namespace {

constexpr const char* kNotAFile = "Path is not a file.";
constexpr const char* kNameRequired = "Name is required.";
constexpr std::size_t kBinaryProbeBytes = 8192;

// The folder joined with the trimmed name, for create_file and create_folder.
Result<std::string> child_path(const std::string& directory, const std::string& name) {
  std::string trimmed = trim_white_space(name);
  if (trimmed.empty()) return make_error(kNameRequired);
  if (has_nul(directory) || has_nul(trimmed)) return make_error(kNulInPathText);
  if (!is_directory(directory)) return make_error("Path is not a directory.");
  return join_path(directory, trimmed);
}

std::optional<std::uint64_t> epoch_milliseconds(std::int64_t seconds, std::uint32_t nanoseconds) {
  if (seconds < 0) return std::nullopt;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  auto whole = static_cast<std::uint64_t>(seconds);
  std::uint64_t part = nanoseconds / 1000000u;
  if (whole > (kMax - part) / 1000u) return std::nullopt;
  return whole * 1000u + part;
}

std::string without_trailing_separators(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// "dir/." names dir itself and "dir/.." its parent: removing through them
// would empty a folder the caller never named, and the kernel refuses to
// remove the entry itself only after everything inside it is gone.
bool ends_in_dot_component(const std::string& path) {
  std::string entry = without_trailing_separators(path);
  std::size_t slash = entry.rfind('/');
  std::string_view last = std::string_view(entry).substr(slash == std::string::npos ? 0 : slash + 1);
  return last == "." || last == "..";
}

Status refuse_binary(std::string_view first_bytes) {
  if (first_bytes.find('\0') == std::string_view::npos) return ok_status();
  return make_error("Binary files cannot be opened.");
}

}  // namespace

std::string path_kind(const std::string& path) {
  if (is_regular_file(path)) return "file";
  if (is_directory(path)) return "directory";
  return "other";
}

Result<std::string> read_file_text(const std::string& path, std::size_t max_bytes) {
  if (has_nul(path)) return make_error(kNulInPathText);
  // One open: its descriptor gives the size, then the first bytes decide
  // before the rest is read (or even allocated).
  auto bytes = read_bounded_file(path, max_bytes, Links::Follow, {kBinaryProbeBytes, refuse_binary});
  // A missing path answers as a folder or a pipe does, whatever opening it said.
  if (!bytes) return make_error(is_regular_file(path) ? bytes.error() : kNotAFile);
  if (!is_valid_utf8(*bytes)) return make_error("This file is not valid UTF-8 text.");
  return bytes;
}

Result<std::uint64_t> file_byte_length(const std::string& path) {
  if (has_nul(path)) return make_error(kNulInPathText);
  if (!is_regular_file(path)) return make_error(kNotAFile);
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return make_error(last_io_error_text());
  return static_cast<std::uint64_t>(info.st_size);
}

Result<FileFingerprint> file_fingerprint(const std::string& path) {
  if (has_nul(path)) return make_error(kNulInPathText);
  struct statx info {};
  if (::statx(AT_FDCWD, path.c_str(), AT_STATX_SYNC_AS_STAT, STATX_TYPE | STATX_SIZE | STATX_MTIME,
              &info) != 0) {
    return make_error(last_io_error_text());
  }
  if (!S_ISREG(info.stx_mode)) return make_error(kNotAFile);
  FileFingerprint print;
  print.length = info.stx_size;
  if (info.stx_mask & STATX_MTIME) {
    print.modifiedMs = epoch_milliseconds(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
  }
  return print;
}

Status create_file(const std::string& directory, const std::string& name) {
  auto path = child_path(directory, name);
  if (!path) return make_error(path.error());
  UniqueFd fd(::open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!fd.valid()) return make_error(last_io_error_text());
  return ok_status();
}

Status create_folder(const std::string& directory, const std::string& name) {
  auto path = child_path(directory, name);
  if (!path) return make_error(path.error());
  if (::mkdir(path->c_str(), 0777) != 0) return make_error(last_io_error_text());
  return ok_status();
}

Status rename_path(const std::string& path, const std::string& new_name) {
  std::string trimmed = trim_white_space(new_name);
  if (trimmed.empty()) return make_error(kNameRequired);
  if (has_nul(path) || has_nul(trimmed)) return make_error(kNulInPathText);
  // A rename stays in the entry's own folder.
  if (trimmed.find('/') != std::string::npos) {
    return make_error("Name must not contain a path separator.");
  }
  if (trimmed == "." || trimmed == "..") return make_error("Name must not be \".\" or \"..\".");
  auto parent = parent_component(path);
  if (!parent) return make_error("Cannot rename this path.");
  std::string target = join_path(*parent, trimmed);
  if (file_name_component(path) == trimmed) {
    // The same name: nothing to move, but the entry must exist.
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) return make_error(last_io_error_text());
    return ok_status();
  }
  if (int error = rename_no_replace(path, target)) return make_error(io_error_text(error));
  return ok_status();
}

Status delete_path(const std::string& path) {
  if (has_nul(path)) return make_error(kNulInPathText);
  if (ends_in_dot_component(path)) return make_error("Cannot delete this path.");
  if (is_directory(path)) {
    // A link to a folder: only the link goes, never what it points to.
    std::string entry = without_trailing_separators(path);
    struct stat info;
    if (::lstat(entry.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
      if (::unlink(entry.c_str()) != 0) return make_error(last_io_error_text());
      return ok_status();
    }
    std::error_code error;
    std::filesystem::remove_all(path, error);
    if (error) return make_error(io_error_text(error.value()));
    return ok_status();
  }
  if (is_regular_file(path)) {
    if (::unlink(path.c_str()) != 0) return make_error(last_io_error_text());
    return ok_status();
  }
  return make_error("Path does not exist.");
}

}  // namespace nebri::documents
