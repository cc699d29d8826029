/*
 * Writes the entries of an in-memory ZIP archive below a destination folder, using libzip for the
 * contents. Each entry's name is first reduced to a relative path that cannot climb out, and names
 * that fail this are skipped without an error. A separate pass over the raw bytes finds names
 * holding a NUL, which libzip's C strings cannot show. The first failing read or write stops the
 * work and leaves what was already written, so cleaning up is the caller's task.
 */
#include "lsp/unpack_zip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <memory>
#include <set>

#include "lib/io_error.h"
#include "lib/json_files.h"
#include "lib/unique_fd.h"
#include "lib/write_all.h"

namespace nebri::lsp {
namespace {

namespace fs = std::filesystem;

struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
  void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

std::string archive_error_text(zip_error_t* error) { return zip_error_strerror(error); }

// The process umask, read without changing it.
mode_t current_umask() {
  // umask() can only report the mask by setting a new one, which would briefly affect files made
  // by other threads, so the value is taken from /proc. It is read once per process, later changes
  // go unseen, and 022 stands in when the file or its line is absent.
  static const mode_t mask = [] {
    FILE* status = std::fopen("/proc/self/status", "r");
    mode_t found = 022;
    if (status == nullptr) return found;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
      unsigned value = 0;
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        found = static_cast<mode_t>(value);
        break;
      }
    }
    std::fclose(status);
    return found;
  }();
  return mask;
}

// The Unix mode an entry carries, when it was made on Unix and carries one.
std::optional<unsigned> stored_unix_mode(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return std::nullopt;
  if (system != ZIP_OPSYS_UNIX) return std::nullopt;
  // Unix archivers keep the mode in the upper 16 bits: attributes 0x81A40000 give 0x81A4, which is
  // octal 100644, a regular file with mode 0644.
  unsigned mode = attributes >> 16;
  if (mode == 0) return std::nullopt;
  return mode;
}

Status write_entry(zip_t* archive, zip_uint64_t index, const fs::path& target, mode_t mode) {
  std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, index, 0));
  if (!entry) return make_error(archive_error_text(zip_get_error(archive)));
  Status parent = create_folder_chain(target.parent_path());
  if (!parent) return parent;
  // Never through a link that is already there.
  UniqueFd file(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                                  mode));
  if (!file.valid()) return make_error(last_io_error_text());
  char buffer[64 * 1024];
  for (;;) {
    zip_int64_t got = zip_fread(entry.get(), buffer, sizeof buffer);
    if (got < 0) return make_error(archive_error_text(zip_file_get_error(entry.get())));
    if (got == 0) break;
    if (int code = write_all(file.get(), std::string_view(buffer, static_cast<size_t>(got)))) {
      return make_error(io_error_text(code));
    }
  }
  // A file that was already there keeps no mode of its own.
  if (::fchmod(file.get(), mode) != 0) return make_error(last_io_error_text());
  if (int code = file.close()) return make_error(io_error_text(code));
  return ok_status();
}

std::uint64_t little_endian(std::string_view bytes, std::size_t at, int size) {
  std::uint64_t value = 0;
  // Goes from the last byte to the first, so the bytes 34 12 (hex) give 0x1234. The caller must
  // have checked that the range lies inside the data.
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

bool has_signature(std::string_view bytes, std::uint64_t at, std::string_view signature) {
  // The position is compared with the size first because the subtraction is unsigned and would
  // wrap for a position past the end.
  return at <= bytes.size() && bytes.size() - at >= 4 && bytes.substr(at, 4) == signature;
}

// The archive reader shows a NUL in a stored name as a blank, so the stored
// names are read from the central directory here: the indexes of entries
// whose name holds a NUL. An archive laid out unusually gives none.
std::set<std::uint64_t> entries_with_nul_in_name(std::string_view bytes) {
  std::set<std::uint64_t> found;
  if (bytes.size() < 22) return found;
  // The end record is 22 bytes plus a comment of at most 65535, so the backward search can stop
  // there. With 100000 bytes it tries positions 99978 down to 34443.
  std::size_t lowest = bytes.size() > 22 + 65535 ? bytes.size() - 22 - 65535 : 0;
  std::size_t end = bytes.size() - 22 + 1;
  std::size_t record = std::string_view::npos;
  while (end-- > lowest) {
    if (has_signature(bytes, end, "PK\x05\x06")) {
      record = end;
      break;
    }
  }
  if (record == std::string_view::npos) return found;
  std::uint64_t count = little_endian(bytes, record + 10, 2);
  std::uint64_t at = little_endian(bytes, record + 16, 4);
  // Full 16-bit or 32-bit fields mean the real values are in the ZIP64 record. Its locator is the
  // 20 bytes just before the end record and holds that record's position at offset 8.
  if ((count == 0xFFFF || at == 0xFFFFFFFF) && record >= 20 && has_signature(bytes, record - 20, "PK\x06\x07")) {
    std::uint64_t zip64 = little_endian(bytes, record - 20 + 8, 8);
    if (!has_signature(bytes, zip64, "PK\x06\x06") || bytes.size() - zip64 < 56) return found;
    count = little_endian(bytes, zip64 + 32, 8);
    at = little_endian(bytes, zip64 + 48, 8);
  }
  for (std::uint64_t index = 0; index < count; ++index) {
    // A header has 46 fixed bytes, followed by name, extra field and comment. When one does not
    // fit in the data the walk ends with the indexes found so far, so a huge count cannot cause
    // reads past the end.
    if (!has_signature(bytes, at, "PK\x01\x02") || bytes.size() - at < 46) return found;
    std::uint64_t name_length = little_endian(bytes, at + 28, 2);
    std::uint64_t rest = name_length + little_endian(bytes, at + 30, 2) + little_endian(bytes, at + 32, 2);
    if (bytes.size() - at - 46 < rest) return found;
    if (bytes.substr(at + 46, name_length).find('\0') != std::string_view::npos) found.insert(index);
    at += 46 + rest;
  }
  return found;
}

}  // namespace

std::optional<fs::path> enclosed_name(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  if (name.empty() || name.front() == '/') return std::nullopt;
  fs::path relative;
  int depth = 0;
  std::size_t at = 0;
  while (at <= name.size()) {
    std::size_t end = name.find('/', at);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(at, end - at);
    // Depth counts the parts kept so far: "a/../b" becomes "b", while "a/../../b" is refused at
    // the second "..", even though a later part goes down again.
    if (part == "..") {
      if (depth == 0) return std::nullopt;
      --depth;
      relative = relative.parent_path();
    } else if (!part.empty() && part != ".") {
      ++depth;
      relative /= std::string(part);
    }
    at = end + 1;
  }
  return relative;
}

unsigned unpacked_file_mode(std::optional<unsigned> stored_mode) {
  // A stored 0777 becomes 0755 and 0664 becomes 0644. The mask also drops the file type and the
  // setuid, setgid and sticky bits, and an entry with no permission bits gets 0644 so that it
  // stays readable.
  if (!stored_mode || (*stored_mode & 0777) == 0) return 0644;
  return *stored_mode & 0755;
}

Status unpack_zip(std::string_view bytes, const fs::path& destination) {
  Status created = create_folder_chain(destination);
  if (!created) return created;
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer. It is not copied either, so the bytes must stay
  // alive until the archive is closed.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) {
    std::string text = archive_error_text(&error);
    zip_error_fini(&error);
    return make_error(text);
  }
  std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
  if (!archive) {
    // libzip takes over the source only when opening succeeds, so it is freed by hand on this path
    // alone. The error text is copied before zip_error_fini releases it.
    zip_source_free(source);
    std::string text = archive_error_text(&error);
    zip_error_fini(&error);
    return make_error(text);
  }
  zip_error_fini(&error);
  zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  std::set<std::uint64_t> nul_names = entries_with_nul_in_name(bytes);
  for (zip_int64_t i = 0; i < count; ++i) {
    auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat_index(archive.get(), index, ZIP_FL_ENC_RAW, &info) != 0 || info.name == nullptr) {
      return make_error(archive_error_text(zip_get_error(archive.get())));
    }
    std::string_view name(info.name);
    auto relative = nul_names.contains(index) ? std::nullopt : enclosed_name(name);
    if (!relative) continue;
    fs::path target = destination / *relative;
    if (name.ends_with('/') || name.ends_with('\\')) {
      Status folder = create_folder_chain(target);
      if (!folder) return folder;
      continue;
    }
    // A name such as "a/.." reduces to the destination folder itself, which cannot be written as a
    // file.
    if (relative->empty()) continue;
    // The umask is taken off here because write_entry sets the mode with fchmod, which, unlike
    // open, does not apply it.
    mode_t mode = static_cast<mode_t>(unpacked_file_mode(stored_unix_mode(archive.get(), index))) &
                  ~current_umask();
    Status written = write_entry(archive.get(), index, target, mode);
    if (!written) return written;
  }
  return ok_status();
}

}  // namespace nebri::lsp
