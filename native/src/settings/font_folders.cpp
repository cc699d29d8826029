/*
 * Walks the folder trees depth first on a stack of its own and sorts what it meets into the
 * survey's lists. Entries are classified by type without being opened, and one bad entry taints
 * the folder that holds it, not the folders above or below. Device and inode numbers identify a
 * folder, so a link leading back up cannot make the walk endless.
 */
#include "settings/font_folders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <set>
#include <utility>

namespace nebri::settings {
namespace {

enum class Kind { File, Folder, Other, Unreadable };

// The directory entry usually tells the type at no cost. Links and unknown types need stat, which
// follows links, so a link to a pipe counts as Other while a dangling link is Unreadable and
// taints nothing.
Kind kind_of(const dirent& entry, const std::string& path) {
  switch (entry.d_type) {
    case DT_REG: return Kind::File;
    case DT_DIR: return Kind::Folder;
    case DT_LNK:
    case DT_UNKNOWN: break;
    default: return Kind::Other;
  }
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return Kind::Unreadable;  // the library cannot open it either
  if (S_ISREG(info.st_mode)) return Kind::File;
  return S_ISDIR(info.st_mode) ? Kind::Folder : Kind::Other;
}

struct Listing {
  std::vector<std::string> files;
  std::vector<std::string> folders;
  bool tainted = false;
};

Listing list(const std::string& folder) {
  Listing listing;
  std::unique_ptr<DIR, int (*)(DIR*)> opened(::opendir(folder.c_str()), ::closedir);
  if (!opened) return listing;
  while (const dirent* entry = ::readdir(opened.get())) {
    // Also passes over "." and "..", without which the walk would climb out of the tree.
    if (entry->d_name[0] == '.') continue;
    std::string path = folder + "/" + entry->d_name;
    switch (kind_of(*entry, path)) {
      case Kind::File: listing.files.push_back(std::move(path)); break;
      case Kind::Folder: listing.folders.push_back(std::move(path)); break;
      case Kind::Other: listing.tainted = true; break;
      case Kind::Unreadable: break;
    }
  }
  return listing;
}

}  // namespace

FontFolderSurvey survey_font_folders(const std::vector<std::string>& tops) {
  FontFolderSurvey survey;
  std::set<std::pair<dev_t, ino_t>> seen;
  std::set<std::pair<dev_t, ino_t>> tainted_ids;
  struct Pending {
    std::string path;
    bool below_tainted;
  };
  std::vector<Pending> pending;
  // Pushed in reverse so that the stack hands them back in the given order.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) pending.push_back({*it, false});
  while (!pending.empty()) {
    Pending folder = std::move(pending.back());
    pending.pop_back();
    struct stat info;
    if (::stat(folder.path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
    std::pair id{info.st_dev, info.st_ino};
    if (!seen.insert(id).second) {
      // The same tainted folder by another path must be refused under it too.
      if (tainted_ids.count(id) != 0) survey.tainted.push_back(folder.path);
      continue;
    }
    Listing listing = list(folder.path);
    if (listing.tainted) {
      tainted_ids.insert(id);
      survey.tainted.push_back(folder.path);
      for (auto& file : listing.files) survey.files_of_tainted.push_back(std::move(file));
    } else if (folder.below_tainted) {
      // Listed only when the direct parent is tainted. With /f tainted and /f/a and /f/a/b clean,
      // /f/a is listed, and /f/a/b is left to be reached through it.
      survey.clean_below_tainted.push_back(folder.path);
    }
    for (auto it = listing.folders.rbegin(); it != listing.folders.rend(); ++it) {
      pending.push_back({std::move(*it), listing.tainted});
    }
  }
  return survey;
}

}  // namespace nebri::settings
