// The recovery list of the session store: the content files that lay in
// tabs/ when a damaged manifest was set aside, kept until a restore has
// brought their texts back.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <unordered_set>

#include "documents/data_folders.h"
#include "lib/json_files.h"
#include "lib/paths.h"
#include "documents/session_store.h"
#include "lib/utf8.h"

namespace nebri::documents {
namespace {

// Keeps a JSON array of content file names beside the manifest. Recording reads the old array,
// scans tabs/ for names not yet in it, sorts those by age and writes the joined array back in one
// atomic step. restore_session then walks the array in its order, so that order becomes the order
// of the recovered tabs.
bool ends_with_json(const std::string& name) {
  // The length test must come first: for a 3-byte name, size() - 5 would wrap round and compare
  // would throw std::out_of_range.
  return name.size() >= 5 && name.compare(name.size() - 5, 5, ".json") == 0;
}

timespec modified_time(const std::filesystem::path& path) {
  struct stat info {};
  // A file that cannot be examined gets time zero, so it sorts ahead of files with present-day
  // times instead of being dropped.
  if (::stat(path.c_str(), &info) != 0) return {};
  return info.st_mtim;
}


}  // namespace

std::vector<std::string> content_file_names(const std::filesystem::path& tabs_folder) {
  struct CloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
  };
  std::vector<std::string> names;
  std::unique_ptr<DIR, CloseDir> dir(::opendir(tabs_folder.c_str()));
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir.get())) {
    std::string name = entry->d_name;
    if (!is_valid_utf8(name) || !ends_with_json(name)) continue;
    if (!is_regular_file((tabs_folder / name).native())) continue;
    names.push_back(std::move(name));
  }
  return names;
}

std::vector<std::string> recovery_list(const std::filesystem::path& session_folder) {
  auto text = read_whole_file((session_folder / kRecoveryListName).native());
  if (!text) return {};
  auto value = parse_json_text(*text);
  if (!value) return {};
  auto names = json::as_string_list(*value);
  return names ? std::move(names).value() : std::vector<std::string>{};
}

Status remember_content_files(const std::filesystem::path& session_folder) {
  std::filesystem::path tabs_folder = session_folder / "tabs";
  std::vector<std::string> names = recovery_list(session_folder);
  std::unordered_set<std::string> listed(names.begin(), names.end());
  struct Found {
    std::string name;
    timespec modified;
  };
  std::vector<Found> found;
  for (auto& name : content_file_names(tabs_folder)) {
    if (listed.count(name)) continue;
    // Read before the name is moved from on the next line.
    timespec modified = modified_time(tabs_folder / name);
    found.push_back({std::move(name), modified});
  }
  // Seconds, then nanoseconds, then name: 10 s 5 ns precedes 10 s 7 ns, and equal times still give
  // a fixed order.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return std::tie(a.modified.tv_sec, a.modified.tv_nsec, a.name) <
           std::tie(b.modified.tv_sec, b.modified.tv_nsec, b.name);
  });
  // New names follow those already listed, so age orders each batch, not the whole list.
  for (auto& item : found) names.push_back(std::move(item.name));
  return write_json_atomic(session_folder / kRecoveryListName, std::string_view(json::dump_compact(json::Json(names))),
                           AtomicWriteModes{kSessionFileMode, kSessionFolderMode});
}

// restore_session calls this last, after any needed manifest write has succeeded; otherwise the
// list stays for another try.
void forget_recovery_list(const std::filesystem::path& session_folder) {
  ::unlink((session_folder / kRecoveryListName).c_str());
}

}  // namespace nebri::documents
