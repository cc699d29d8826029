// Content file names and the manifest's presence and reading.
#include <sys/stat.h>

#include <cstdio>

#include "documents/digest.h"
#include "documents/io_error.h"
#include "documents/json_files.h"
#include "documents/session_store.h"

namespace nebri::documents {

std::string content_file_name(const std::string& tab_id, const std::string& content_json) {
  Sha256 sha;
  sha.update(tab_id);
  sha.update(std::string_view("\0", 1));
  sha.update(content_json);
  return bytes_to_lower_hex(sha.digest()) + ".json";
}

bool manifest_exists(const std::filesystem::path& session_folder) {
  struct stat info;
  return ::stat((session_folder / kManifestName).c_str(), &info) == 0;
}

Result<LoadedManifest> load_manifest(const std::filesystem::path& session_folder) {
  std::filesystem::path path = session_folder / kManifestName;
  LoadedManifest loaded;
  loaded.manifest = read_json_file(path, saved_session_manifest_from_json);
  if (loaded.manifest || !manifest_exists(session_folder)) return loaded;
  std::filesystem::path aside = session_folder / kSetAsideManifestName;
  if (::rename(path.c_str(), aside.c_str()) != 0) return make_error(last_io_error_text());
  loaded.set_aside = true;
  return loaded;
}

}  // namespace nebri::documents
