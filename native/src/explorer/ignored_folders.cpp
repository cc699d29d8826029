/*
 * Decides which folders are left out by comparing their lower-cased name with a fixed list. The
 * name test says nothing about an entry's kind, so the functions that take a path also ask stat
 * whether it is a folder; a plain file named "build" is therefore never left out.
 */
#include "explorer/ignored_folders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <array>
#include <memory>

#include "lib/paths.h"
#include "lib/utf8.h"
#include "lib/unicode_case.h"

namespace nebri::explorer {
namespace {

// A new name must be written in lower case, or the comparison never matches it, and the array's
// size must grow with it.
constexpr std::array<std::string_view, 21> kIgnoredFolderNames = {
    "bin",         "obj",         "out",          ".git",          "dist",
    "venv",        ".next",       ".nuxt",        ".venv",         "build",
    ".cache",      ".turbo",      "target",       "vendor",        "vender",
    "coverage",    ".svelte-kit", "__pycache__",  "node_modules",  ".parcel-cache",
    ".pytest_cache"};

bool is_folder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool is_dot_entry(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

bool is_ignored_folder_name(std::string_view name_bytes) {
  std::string lower = lower_case_full(lossy_utf8(name_bytes));
  for (std::string_view ignored : kIgnoredFolderNames) {
    if (lower == ignored) return true;
  }
  return false;
}

bool should_skip_ignored_directory(const std::string& path, bool show_ignored) {
  if (show_ignored) return false;
  // A NUL would end the C string early, and stat would then look at a different path.
  if (has_nul(path) || !is_folder(path)) return false;
  auto name = file_name_component(path);
  if (!name) return false;
  return is_ignored_folder_name(*name);
}

bool directory_has_children(const std::string& path, bool show_ignored) {
  if (has_nul(path)) return false;
  std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), ::closedir);
  if (!folder) return false;
  while (const dirent* entry = ::readdir(folder.get())) {
    if (is_dot_entry(entry->d_name)) continue;
    // Only a folder with an ignored name can be left out; every other entry
    // answers without a look at its kind.
    if (show_ignored || !is_ignored_folder_name(entry->d_name)) return true;
    // A file named "bin" counts as a child, and so does a broken link of that name, because stat
    // fails on it.
    if (!is_folder(join_path(path, entry->d_name))) return true;
  }
  return false;
}

}  // namespace nebri::explorer
