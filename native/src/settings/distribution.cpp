/*
 * Answers with a fixed status record and, before that, clears a leftover marker file out of the
 * shared folder. The marker is parsed through the field table declared here, and the outcome of
 * that parse decides whether the file is unlinked. Nothing found on disk changes the answer.
 */
#include "settings/distribution.h"

#include <unistd.h>

#include <array>
#include <optional>

#include "lib/json_files.h"
#include "lib/record_reader.h"
#include "settings/shared_settings.h"

namespace nebri::settings {

// The store edition's note that it is installed; only read to be removed.
struct StoreEditionMarker {
  std::optional<std::string> packageFamilyName;
  std::string version;
  std::uint64_t updatedAtMs = 0;
};

}  // namespace nebri::settings

namespace nebri::records {

// Has to stand before the first read_record of this type, since a specialization may not follow
// its first use; hence the namespace closed and reopened around it.
template <>
struct RecordFields<settings::StoreEditionMarker> {
  using R = settings::StoreEditionMarker;
  static constexpr std::string_view name = "struct StoreEditionMarker";
  static constexpr std::tuple fields{field("packageFamilyName", &R::packageFamilyName),
                                     field("version", &R::version), field("updatedAtMs", &R::updatedAtMs)};
};

}  // namespace nebri::records

namespace nebri::settings {
namespace {

Result<StoreEditionMarker> store_edition_marker_from_json(const json::Json& value) {
  return records::read_record<StoreEditionMarker>(value);
}

void remove_store_edition_marker(const AppHandle& app) {
  auto folder = shared_nebri_directory(app);
  if (!folder) return;
  std::filesystem::path marker = *folder / "store-edition.json";
  // The parse is the test: a file that is absent, too large or of another shape is left alone. If
  // the marker is a symbolic link, unlink removes the link and its target stays.
  if (!read_json_file(marker, store_edition_marker_from_json, Links::Follow,
                                 kMaxSharedFileBytes)) {
    return;
  }
  ::unlink(marker.c_str());
}

}  // namespace

json::Json distribution_status(const AppHandle& app) {
  remove_store_edition_marker(app);
  json::Json status = json::Json::object();
  status["channel"] = "web";
  status["msiInstalled"] = false;
  status["storeInstalled"] = false;
  status["msiExecutable"] = nullptr;
  status["storePackageFamilyName"] = nullptr;
  return status;
}

}  // namespace nebri::settings
