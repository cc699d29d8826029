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

// As read_whole_file, but a file of more than `max_bytes` is refused with
// "File is too large." before any of it is read, also when it grows while
// it is read: memory stays bounded whatever lies on disk.
Result<std::string> read_bounded_file(const std::string& path, std::size_t max_bytes,
                                      Links links = Links::Follow);

// The record in the file, or absent for a missing, unreadable, damaged or
// too large file; the reason is deliberately dropped.
template <class Record>
std::optional<Record> read_json_file(const std::filesystem::path& path,
                                     Result<Record> (*read_record)(const json::Json&),
                                     Links links = Links::Follow, std::size_t max_bytes = SIZE_MAX) {
  auto text = read_bounded_file(path.native(), max_bytes, links);
  if (!text) return std::nullopt;
  auto value = parse_json_text(*text);
  // The parsed value holds the texts now: the file's bytes may go.
  std::string().swap(*text);
  if (!value) return std::nullopt;
  auto record = read_record(*value);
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
