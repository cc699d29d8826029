#include "settings/distribution.h"

#include <unistd.h>

#include <array>
#include <optional>

#include "documents/json_files.h"
#include "documents/record_reader.h"
#include "settings/shared_settings.h"

namespace nebri::settings {
namespace {

namespace reader = documents::record_reader;

// The store edition's note that it is installed; only read to be removed.
struct StoreEditionMarker {
  std::optional<std::string> packageFamilyName;
  std::string version;
  std::uint64_t updatedAtMs = 0;
};

Result<StoreEditionMarker> store_edition_marker_from_json(const json::Json& value) {
  using R = StoreEditionMarker;
  static const std::array<reader::Field<R>, 3> fields = {{
      {"packageFamilyName",
       reader::assign<R, &R::packageFamilyName, reader::optional_of<json::as_string>>},
      {"version", reader::assign<R, &R::version, json::as_string>},
      {"updatedAtMs", reader::assign<R, &R::updatedAtMs, json::as_u64>},
  }};
  return reader::read(value, fields, "struct StoreEditionMarker");
}

void remove_store_edition_marker(const AppHandle& app) {
  auto folder = shared_nebri_directory(app);
  if (!folder) return;
  std::filesystem::path marker = *folder / "store-edition.json";
  if (!documents::read_json_file(marker, store_edition_marker_from_json)) return;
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
