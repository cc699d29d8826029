#include "lib/json_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "lib/io_error.h"
#include "lib/paths.h"
#include "lib/unique_fd.h"
#include "lib/write_all.h"
#include "lib/utf8.h"

namespace nebri {
namespace {

// Nanoseconds since the epoch as decimal text (128 bits wide); "0" before it.
std::string epoch_nanoseconds_text(const timespec& now) {
  if (now.tv_sec < 0) return "0";
  unsigned __int128 ns = static_cast<unsigned __int128>(now.tv_sec) * 1000000000u +
                         static_cast<unsigned __int128>(now.tv_nsec);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(ns % 10)));
    ns /= 10;
  } while (ns != 0);
  return digits;
}

int write_synced(const std::string& temporary, std::span<const std::string_view> pieces, mode_t mode) {
  UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  if (!fd.valid()) return errno;
  for (std::string_view piece : pieces) {
    if (int error = write_all(fd.get(), piece)) return error;
  }
  if (int error = write_all(fd.get(), "\n")) return error;
  if (::fsync(fd.get()) != 0) return errno;
  return fd.close();
}

// Makes the folder, its missing parents first, and answers 0 or the error
// number of the step that failed. The whole path is tried before its
// parents, so a file standing where a folder is needed gives the kernel's
// own answer for the path (ENOTDIR), not EEXIST for the file.
int make_folder_chain(const std::string& folder, mode_t mode) {
  if (::mkdir(folder.c_str(), mode) == 0) return 0;
  int error = errno;
  if (error == ENOENT) {
    auto parent = parent_component(folder);
    if (parent && !parent->empty() && *parent != folder) {
      if (int failed = make_folder_chain(*parent, mode)) return failed;
      if (::mkdir(folder.c_str(), mode) == 0) return 0;
      error = errno;
    }
  }
  return is_directory(folder) ? 0 : error;
}

}  // namespace

std::string temporary_file_name(const std::filesystem::path& target, long process_id,
                                const timespec& now) {
  auto name = file_name_component(target.native());
  std::string shown = name && is_valid_utf8(*name) ? *name : "state.json";
  return "." + shown + "." + std::to_string(process_id) + "." + epoch_nanoseconds_text(now) + ".tmp";
}

Status create_folder_chain(const std::filesystem::path& folder, mode_t mode) {
  const std::string& text = folder.native();
  if (has_nul(text)) return make_error(kNulInPathText);
  if (text.empty() || is_directory(text)) return ok_status();
  if (int error = make_folder_chain(text, mode)) return make_error(io_error_text(error));
  return ok_status();
}

void sync_folder(const std::filesystem::path& folder) {
  UniqueFd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) ::fsync(fd.get());
}

Status write_json_atomic(const std::filesystem::path& target, std::string_view compact_json,
                         AtomicWriteModes modes) {
  return write_json_atomic(target, std::span<const std::string_view>(&compact_json, 1), modes);
}

Status write_json_atomic(const std::filesystem::path& target, std::span<const std::string_view> pieces,
                         AtomicWriteModes modes) {
  if (has_nul(target.native())) return make_error(kNulInPathText);
  auto parent = parent_component(target.native());
  if (!parent) return make_error("Invalid state path.");
  Status folder = create_folder_chain(*parent, modes.folder);
  if (!folder) return folder;

  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::string temporary = join_path(*parent, temporary_file_name(target, ::getpid(), now));
  int error = write_synced(temporary, pieces, modes.file);
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return make_error(io_error_text(error));
  }
  return ok_status();
}

namespace {

struct OpenedFile {
  UniqueFd fd;
  std::size_t size = 0;
};

Result<OpenedFile> open_regular_file(const std::string& path, Links links) {
  if (has_nul(path)) return make_error(kNulInPathText);
  // Non-blocking, so that a pipe put in the file's place cannot hang us.
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0);
  UniqueFd fd(::open(path.c_str(), flags));
  if (!fd.valid()) return make_error(last_io_error_text());
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) return make_error(last_io_error_text());
  if (!S_ISREG(info.st_mode)) return make_error("Path is not a file.");
  return OpenedFile{std::move(fd), static_cast<std::size_t>(info.st_size)};
}

Result<std::string> read_opened_file(const OpenedFile& file, std::size_t limit) {
  try {
    std::string bytes;
    bytes.resize(file.size < limit ? file.size + 1 : limit);
    std::size_t filled = 0;
    while (filled < limit) {
      if (filled == bytes.size()) bytes.resize(std::min(limit, bytes.size() * 2 + 4096));  // the file grew
      ssize_t n = ::read(file.fd.get(), bytes.data() + filled, bytes.size() - filled);
      if (n < 0) {
        if (errno == EINTR) continue;
        return make_error(last_io_error_text());
      }
      if (n == 0) break;
      filled += static_cast<std::size_t>(n);
    }
    bytes.resize(filled);
    return bytes;
  } catch (const std::bad_alloc&) {
    return make_error(io_error_text(ENOMEM));
  }
}

}  // namespace

Result<std::string> read_whole_file(const std::string& path, Links links, std::size_t limit) {
  auto file = open_regular_file(path, links);
  if (!file) return make_error(file.error());
  return read_opened_file(*file, limit);
}

Result<std::string> read_bounded_file(const std::string& path, std::size_t max_bytes, Links links) {
  auto file = open_regular_file(path, links);
  if (!file) return make_error(file.error());
  if (file->size > max_bytes) return make_error(kFileTooLargeText);
  // One byte more tells a file that grew since from one that did not.
  auto bytes = read_opened_file(*file, max_bytes == SIZE_MAX ? max_bytes : max_bytes + 1);
  if (bytes && bytes->size() > max_bytes) return make_error(kFileTooLargeText);
  return bytes;
}

}  // namespace nebri
