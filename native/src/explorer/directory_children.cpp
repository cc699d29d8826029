#include "explorer/directory_children.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "lib/io_error.h"
#include "lib/paths.h"
#include "explorer/ignored_folders.h"
#include "lib/utf8.h"
#include "lib/unicode_case.h"

namespace nebri::explorer {
namespace {

struct Child {
  std::string sort_key;
  DirectoryEntry entry;
};

enum class Kind { Folder, File, Unreadable };

// The kind the listing gives, so that a plain folder or file costs no call
// of its own (a stat each made 100,000 files take seconds); a link or a
// file system without kinds in its listing is looked up, links followed.
Kind listed_kind(int folder, const dirent& listed) {
  switch (listed.d_type) {
    case DT_DIR:
      return Kind::Folder;
    case DT_LNK:
    case DT_UNKNOWN:
      break;
    default:
      return Kind::File;
  }
  struct stat info;
  if (::fstatat(folder, listed.d_name, &info, 0) != 0) return Kind::Unreadable;
  return S_ISDIR(info.st_mode) ? Kind::Folder : Kind::File;
}

}  // namespace

Result<std::vector<DirectoryEntry>> directory_children(const std::string& path, bool show_ignored) {
  if (has_nul(path)) return make_error(kNulInPathText);
  if (!is_directory(path)) return make_error(kNotADirectoryText);
  std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), ::closedir);
  if (!folder) return make_error(last_io_error_text());

  std::vector<Child> children;
  while (const dirent* listed = ::readdir(folder.get())) {
    std::string_view name = listed->d_name;
    if (name == "." || name == "..") continue;
    // A broken link or an unreadable kind leaves it out.
    Kind kind = listed_kind(::dirfd(folder.get()), *listed);
    if (kind == Kind::Unreadable) continue;
    bool is_folder = kind == Kind::Folder;
    if (is_folder && !show_ignored && is_ignored_folder_name(name)) continue;
    Child child;
    child.entry.name = lossy_utf8(name);
    std::string full = join_path(path, name);
    child.entry.path = lossy_utf8(full);
    child.entry.isDirectory = is_folder;
    child.entry.hasChildren = is_folder && directory_has_children(full, show_ignored);
    child.sort_key = lower_case_full(child.entry.name);
    children.push_back(std::move(child));
  }

  std::stable_sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
    if (a.entry.isDirectory != b.entry.isDirectory) return a.entry.isDirectory;
    return a.sort_key < b.sort_key;  // std::string compares its bytes unsigned
  });
  std::vector<DirectoryEntry> entries;
  entries.reserve(children.size());
  for (auto& child : children) entries.push_back(std::move(child.entry));
  return entries;
}

}  // namespace nebri::explorer
