/*
 * Installs an archive by unpacking it into a hidden sibling folder and then renaming that folder
 * into place. The order matters: leftovers are cleared, the archive is unpacked in full, entries
 * found only in the existing folder are moved across, and the two folders are swapped last. A
 * failed unpack therefore returns before the existing folder has been changed.
 */
#include "lsp/unpack_in_place.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>

#include "lib/io_error.h"
#include "lsp/pack_table.h"
#include "lsp/unpack_zip.h"

namespace nebri::lsp {
namespace {

namespace fs = std::filesystem;

bool is_real_folder(const fs::path& path) {
  struct stat info {};
  // lstat does not follow links, so a link to a folder counts as no folder and its target is never
  // merged into.
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Moves every entry of `old` that `fresh` lacks into `fresh`; folders on
// both sides are merged the same way.
Status carry_over_missing(const fs::path& old, const fs::path& fresh) {
  std::error_code error;
  fs::directory_iterator entries(old, error);
  if (error) return make_error(io_error_text(error.value()));
  for (const auto& entry : entries) {
    fs::path there = fresh / entry.path().filename();
    struct stat info {};
    if (::lstat(there.c_str(), &info) != 0) {
      if (errno != ENOENT) return make_error(last_io_error_text());
      if (::rename(entry.path().c_str(), there.c_str()) != 0) return make_error(last_io_error_text());
      continue;
    }
    // When both sides hold the name and they are not both folders, the new entry wins and the old
    // one stays behind to be deleted with its folder.
    if (S_ISDIR(info.st_mode) && is_real_folder(entry.path())) {
      if (Status merged = carry_over_missing(entry.path(), there); !merged) return merged;
    }
  }
  return ok_status();
}

// Puts `partial` where `destination` is: swapped with what is there in one
// step, else (a file system without the swap) moved aside first.
Status move_into_place(const fs::path& partial, const fs::path& destination) {
  if (!exists_at(destination)) {
    if (::rename(partial.c_str(), destination.c_str()) != 0) return make_error(last_io_error_text());
    return ok_status();
  }
  if (::renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, destination.c_str(), RENAME_EXCHANGE) == 0) {
    return remove_everything_at(partial);  // now the earlier folder
  }
  // These two codes mean the swap is not supported here; any other failure is real and leaves the
  // destination alone.
  if (errno != EINVAL && errno != ENOSYS) return make_error(last_io_error_text());
  if (Status removed = remove_everything_at(destination); !removed) return removed;
  if (::rename(partial.c_str(), destination.c_str()) != 0) return make_error(last_io_error_text());
  return ok_status();
}

}  // namespace

fs::path partial_folder(const fs::path& destination) {
  // For example, /packs/abc gives /packs/.abc.partial. Sharing the parent folder lets a plain
  // rename do the move, since rename cannot cross file systems.
  return destination.parent_path() / ("." + destination.filename().string() + ".partial");
}

Status remove_everything_at(const fs::path& path) {
  if (!exists_at(path)) return ok_status();
  std::error_code error;
  fs::remove_all(path, error);
  if (error) return make_error(io_error_text(error.value()));
  return ok_status();
}

Status unpack_zip_in_place(std::string_view bytes, const fs::path& destination) {
  fs::path partial = partial_folder(destination);
  if (Status removed = remove_everything_at(partial); !removed) return removed;
  if (Status unpacked = unpack_zip(bytes, partial); !unpacked) {
    (void)remove_everything_at(partial);
    return unpacked;
  }
  if (is_real_folder(destination)) {
    if (Status kept = carry_over_missing(destination, partial); !kept) return kept;
  }
  return move_into_place(partial, destination);
}

}  // namespace nebri::lsp
