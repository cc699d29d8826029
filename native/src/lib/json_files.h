// The application's own JSON files: replaced whole by an atomic write, read
// back tolerantly (any fault counts as an absent file).
#pragma once

#include <sys/types.h>
#include <time.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lib/json_text.h"
#include "lib/result.h"

namespace nebri {

struct AtomicWriteModes {
  mode_t file = 0666;    // the new file, under the umask
  mode_t folder = 0777;  // missing folders above it, under the umask
};

// Writes `compact_json` and one line feed to `.{name}.{pid}.{ns}.tmp` beside
// the target, syncs it and renames it over the target. On failure the
// temporary file is removed and the target keeps its old content.
Status write_json_atomic(const std::filesystem::path& target, std::string_view compact_json,
                         AtomicWriteModes modes = {});
// The same, with the JSON text given as pieces written one after another.
Status write_json_atomic(const std::filesystem::path& target, std::span<const std::string_view> pieces,
                         AtomicWriteModes modes = {});

template <class Record>
Status write_json_atomic(const std::filesystem::path& target, const Record& record,
                         AtomicWriteModes modes = {}) {
  return write_json_atomic(target, std::string_view(to_json_text(record)), modes);
}

enum class Links { Follow, Refuse };

// The whole content of a regular file (or its first `limit` bytes), or the
// I/O error; a link is followed unless refused. Never blocks on a pipe or
// device: those are refused like folders. Memory that cannot be had is the
// error "Cannot allocate memory (os error 12)".
Result<std::string> read_whole_file(const std::string& path, Links links = Links::Follow,
                                    std::size_t limit = SIZE_MAX);

inline constexpr const char* kFileTooLargeText = "File is too large.";

// A look at a file's first bytes before the rest is read or room is made for
// it: `check` is given the first `bytes` (all of a shorter file), and its
// error ends the read.
struct FirstBytesCheck {
  std::size_t bytes = 0;
  Status (*check)(std::string_view first) = nullptr;
};

// As read_whole_file, but a file of more than `max_bytes` is refused with
// "File is too large." before any of it is read, also when it grows while
// it is read: memory stays bounded whatever lies on disk. The file is opened
// once, and `first` looks at its first bytes on that same descriptor.
Result<std::string> read_bounded_file(const std::string& path, std::size_t max_bytes,
                                      Links links = Links::Follow, FirstBytesCheck first = {});

// How a JSON file is read. A large file is read in chunks through one
// buffer, and each long string's raw bytes go straight into the string that
// keeps it, decoded there: the file's bytes are never held whole, and a
// 100 MB text costs one block of its own size instead of several.
struct JsonFileReading {
  std::size_t large_file_bytes = 1u << 20;    // smaller files are read whole
  std::size_t chunk_bytes = 1u << 20;
  std::size_t long_string_bytes = 64u << 10;  // shorter strings stay in the text
};

// The parsed value of the file (the rules of parse_json_text), or the I/O
// error, "File is too large." or the JSON error.
Result<json::Json> parse_json_file(const std::filesystem::path& path, Links links = Links::Follow,
                                   std::size_t max_bytes = SIZE_MAX, const JsonFileReading& reading = {});

// The parsed value of the file, or absent for a missing, unreadable, damaged
// or too large file.
std::optional<json::Json> read_json_value(const std::filesystem::path& path, Links links = Links::Follow,
                                          std::size_t max_bytes = SIZE_MAX);

// The record in the file, or absent for a missing, unreadable, damaged or
// too large file; the reason is deliberately dropped. A reader that takes
// the value as an rvalue may move its texts into the record.
template <class Record, class Value>
std::optional<Record> read_json_file(const std::filesystem::path& path, Result<Record> (*read_record)(Value),
                                     Links links = Links::Follow, std::size_t max_bytes = SIZE_MAX) {
  auto value = read_json_value(path, links, max_bytes);
  if (!value) return std::nullopt;
  auto record = read_record(std::move(*value));
  if (!record) return std::nullopt;
  return std::move(record).value();
}

// ".{name}.{process id}.{nanoseconds since the epoch}.tmp"; "state.json"
// stands in for a name that is missing or not UTF-8, and the count is 0
// before the epoch.
std::string temporary_file_name(const std::filesystem::path& target, long process_id,
                                const timespec& now);

// Creates the folder and every missing folder above it.
Status create_folder_chain(const std::filesystem::path& folder, mode_t mode = 0777);

// Syncs a folder's entries (after a rename into it); errors are ignored.
void sync_folder(const std::filesystem::path& folder);

}  // namespace nebri
