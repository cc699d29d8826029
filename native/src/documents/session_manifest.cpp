// Content file names and the manifest's presence and reading.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "lib/digest.h"
#include "lib/io_error.h"
#include "lib/json_files.h"
#include "lib/paths.h"
#include "documents/session_store.h"

namespace nebri::documents {
namespace {

// Moves the damaged manifest to the first set-aside name that is free, so
// that an earlier one is never replaced.
Result<std::string> set_manifest_aside(const std::filesystem::path& session_folder) {
  std::string from = (session_folder / kManifestName).native();
  for (int number = 1; number <= 1000; ++number) {
    std::string name = kSetAsideManifestName;
    if (number > 1) name += "." + std::to_string(number);
    int error = rename_no_replace(from, (session_folder / name).native());
    if (error == 0) return name;
    if (error != EEXIST && error != ENOTEMPTY) return make_error(io_error_text(error));
  }
  return make_error(io_error_text(EEXIST));
}

}  // namespace

std::string content_file_name(const std::string& tab_id, const std::string& content_json) {
  Sha256 sha;
  sha.update(tab_id);
  sha.update(std::string_view("\0", 1));
  sha.update(content_json);
  return bytes_to_lower_hex(sha.digest()) + ".json";
}

bool manifest_exists(const std::filesystem::path& session_folder) {
  // The entry itself: a link that leads nowhere is a damaged manifest too.
  struct stat info;
  return ::lstat((session_folder / kManifestName).c_str(), &info) == 0;
}

Result<LoadedManifest> load_manifest(const std::filesystem::path& session_folder) {
  std::filesystem::path path = session_folder / kManifestName;
  LoadedManifest loaded;
  loaded.manifest = read_json_file(path, saved_session_manifest_from_json);
  if (loaded.manifest || !manifest_exists(session_folder)) return loaded;
  // Before anything else can run the clean-up: the texts the damaged
  // manifest named are among the files in tabs/ now.
  Status remembered = remember_content_files(session_folder);
  if (!remembered) return make_error(remembered.error());
  auto aside = set_manifest_aside(session_folder);
  if (!aside) return make_error(aside.error());
  loaded.set_aside_as = std::move(aside).value();
  return loaded;
}

}  // namespace nebri::documents
