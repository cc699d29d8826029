#include "lib/json_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

// Reads on after `bytes` (what was read of the file before) to the end, or
// to `limit` bytes in all.
Result<std::string> read_opened_file(const OpenedFile& file, std::size_t limit, std::string bytes = {}) {
  try {
    std::size_t filled = bytes.size();
    // Room for one byte more than the file holds: its end is seen without growing.
    bytes.resize(std::max(filled, file.size < limit ? file.size + 1 : limit));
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

Result<std::string> read_bounded_file(const std::string& path, std::size_t max_bytes, Links links,
                                      FirstBytesCheck first) {
  auto file = open_regular_file(path, links);
  if (!file) return make_error(file.error());
  if (file->size > max_bytes) return make_error(kFileTooLargeText);
  // One byte more tells a file that grew since from one that did not.
  const std::size_t limit = max_bytes == SIZE_MAX ? max_bytes : max_bytes + 1;
  std::string head;
  if (first.check != nullptr) {
    const std::size_t wanted = std::min(first.bytes, limit);
    auto read = read_opened_file(*file, wanted);
    if (!read) return read;
    if (Status checked = first.check(*read); !checked) return make_error(checked.error());
    // Short of what was asked: the file ended there.
    if (read->size() < wanted) return read;
    head = std::move(read).value();
  }
  auto bytes = read_opened_file(*file, limit, std::move(head));
  if (bytes && bytes->size() > max_bytes) return make_error(kFileTooLargeText);
  return bytes;
}

namespace {

// Reads exactly `count` bytes at `offset`; false on an error or a short file.
bool read_at(int fd, char* into, std::size_t count, std::size_t offset) {
  while (count > 0) {
    ssize_t n = ::pread(fd, into, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    into += n;
    count -= static_cast<std::size_t>(n);
    offset += static_cast<std::size_t>(n);
  }
  return true;
}

// The offsets of the quotes around one string of the file.
struct StringSpan {
  std::size_t open;
  std::size_t close;
};

// The strings of the file of at least `long_bytes` raw bytes, found as the
// string reader finds them (a quote opens a string, and closes it unless an
// odd run of backslashes comes before it), one chunk at a time. Absent when
// the file cannot be read to `size`.
std::optional<std::vector<StringSpan>> long_strings(int fd, std::size_t size, const JsonFileReading& reading) {
  std::vector<StringSpan> spans;
  std::string chunk(std::max<std::size_t>(1, std::min(reading.chunk_bytes, size)), '\0');
  bool in_string = false;
  std::size_t open = 0;
  std::size_t carried_slashes = 0;  // the backslashes that ended the chunk before
  for (std::size_t base = 0; base < size;) {
    std::size_t length = std::min(chunk.size(), size - base);
    if (!read_at(fd, chunk.data(), length, base)) return std::nullopt;
    const char* bytes = chunk.data();
    std::size_t i = 0;
    while (i < length) {
      const void* found = std::memchr(bytes + i, '"', length - i);
      if (found == nullptr) {
        if (in_string) {
          std::size_t slashes = 0;
          while (slashes < length - i && bytes[length - 1 - slashes] == '\\') ++slashes;
          carried_slashes = slashes == length - i ? carried_slashes + slashes : slashes;
        }
        break;
      }
      std::size_t quote = static_cast<const char*>(found) - bytes;
      if (!in_string) {
        in_string = true;
        open = base + quote;
        carried_slashes = 0;
        i = quote + 1;
        continue;
      }
      std::size_t slashes = 0;
      while (quote - slashes > i && bytes[quote - 1 - slashes] == '\\') ++slashes;
      if (quote - slashes == i) slashes += carried_slashes;
      carried_slashes = 0;
      i = quote + 1;
      if (slashes % 2 == 1) continue;
      in_string = false;
      std::size_t close = base + quote;
      if (close - open - 1 >= reading.long_string_bytes) spans.push_back({open, close});
    }
    base += length;
  }
  return spans;
}

// Appends the file's bytes [from, to) to `text`.
bool append_range(int fd, std::string& text, std::size_t from, std::size_t to) {
  std::size_t old = text.size();
  text.resize(old + (to - from));
  return read_at(fd, text.data() + old, to - from, from);
}

// The file as a text with `""` for each long string, and those strings
// decoded; absent when the file is not as the first pass found it (it
// changed meanwhile), so that it is read whole instead.
struct LiftedFile {
  std::string text;
  std::vector<json::PlacedString> placed;
};

std::optional<Result<LiftedFile>> lift_long_strings(int fd, std::size_t size, const JsonFileReading& reading) {
  auto spans = long_strings(fd, size, reading);
  if (!spans) return std::nullopt;
  LiftedFile lifted;
  std::size_t long_bytes = 0;
  for (const auto& span : *spans) long_bytes += span.close + 1 - span.open;
  lifted.text.reserve(size - long_bytes + 2 * spans->size());
  lifted.placed.reserve(spans->size());
  std::size_t at = 0;
  for (const auto& span : *spans) {
    if (!append_range(fd, lifted.text, at, span.open + 1) || lifted.text.back() != '"') return std::nullopt;
    lifted.text.pop_back();
    json::PlacedString placed{lifted.text.size(), std::string()};
    lifted.text += "\"\"";
    // The raw bytes and the closing quote, read into the string that keeps them.
    if (!append_range(fd, placed.text, span.open + 1, span.close + 1) || placed.text.back() != '"') {
      return std::nullopt;
    }
    placed.text.pop_back();
    Status decoded = json::decode_string_in_place(placed.text, span.open + 1);
    if (!decoded) return Result<LiftedFile>(make_error(decoded.error()));
    lifted.placed.push_back(std::move(placed));
    at = span.close + 1;
  }
  if (!append_range(fd, lifted.text, at, size)) return std::nullopt;
  char more;
  if (::pread(fd, &more, 1, static_cast<off_t>(size)) != 0) return std::nullopt;
  return Result<LiftedFile>(std::move(lifted));
}

}  // namespace

Result<json::Json> parse_json_file(const std::filesystem::path& path, Links links, std::size_t max_bytes,
                                   const JsonFileReading& reading) {
  auto file = open_regular_file(path.native(), links);
  if (!file) return make_error(file.error());
  if (file->size > max_bytes) return make_error(kFileTooLargeText);
  if (file->size >= reading.large_file_bytes) {
    try {
      auto lifted = lift_long_strings(file->fd.get(), file->size, reading);
      if (lifted && *lifted) {
        auto parsed = parse_json_text((*lifted)->text, std::move((*lifted)->placed));
        if (parsed) return parsed;
      }
      // A refusal is read again whole below, so that its message names the
      // place in the file itself, not in the text left without its long
      // strings; only a damaged file pays for the second read.
    } catch (const std::bad_alloc&) {
      return make_error(io_error_text(ENOMEM));
    }
  }
  // One byte more tells a file that grew since from one that did not.
  auto text = read_opened_file(*file, max_bytes == SIZE_MAX ? max_bytes : max_bytes + 1);
  if (!text) return make_error(text.error());
  if (text->size() > max_bytes) return make_error(kFileTooLargeText);
  return parse_json_text(*text);
}

std::optional<json::Json> read_json_value(const std::filesystem::path& path, Links links, std::size_t max_bytes) {
  auto value = parse_json_file(path, links, max_bytes);
  if (!value) return std::nullopt;
  return std::move(value).value();
}

}  // namespace nebri
