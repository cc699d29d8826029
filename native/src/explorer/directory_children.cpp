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
    std::string full = join_path(path, name);
    struct stat info;
    // Links are followed; a broken one or an unreadable kind leaves it out.
    if (::stat(full.c_str(), &info) != 0) continue;
    bool is_folder = S_ISDIR(info.st_mode);
    if (is_folder && !show_ignored && is_ignored_folder_name(name)) continue;
    Child child;
    child.entry.name = lossy_utf8(name);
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
