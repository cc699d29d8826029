// The settings file that the web and store editions share in ~/.nebri: each
// edition writes its own channel file with the eight shareable settings and
// reads the other's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "lib/app_handle.h"
#include "lib/json_kinds.h"
#include "lib/result.h"

namespace nebri::settings {

inline constexpr const char* kLegacySettingsFileName = "shared-settings-v1.json";

// A file in ~/.nebri above this size is not read at all and counts as
// absent. An edition writes at most what its web view's storage holds (a few
// megabytes, escaped once more), so this is far above any real file, while
// a huge or sparse one no longer holds the start for seconds.
inline constexpr std::size_t kMaxSharedFileBytes = 16 * 1024 * 1024;

struct SharedEditorSettings {
  std::string sourceChannel;
  std::uint64_t updatedAtMs = 0;
  // Shared key -> the page's stored text, carried byte for byte.
  std::map<std::string, std::string> settings;

  bool operator==(const SharedEditorSettings&) const = default;
};

// ~/.nebri, created with every missing folder above it on each call;
// "unknown path" without a home folder.
Result<std::filesystem::path> shared_nebri_directory(const AppHandle& app);

// "store" only for exactly those five bytes; anything else is "web".
std::string normalized_channel(std::string_view channel);

// One of the eight keys whose values travel between the editions.
bool permitted_shared_setting_key(std::string_view key);

// Milliseconds since the epoch (whole seconds × 1000 plus the truncated
// milliseconds of the fraction); 0 before the epoch.
std::uint64_t shared_settings_stamp();

// The channel's own record, else the legacy file's, each only when it names
// the channel; never an error and never a change on disk.
std::optional<SharedEditorSettings> read_shared_editor_settings(const AppHandle& app,
                                                                std::string_view source_channel);

// Stores the permitted entries as the channel's file (and the legacy file
// when `legacy_compatible`), replacing what was there; answers the record as
// written or the first failing step's text.
Result<SharedEditorSettings> write_shared_editor_settings(
    const AppHandle& app, std::string_view source_channel,
    const std::map<std::string, std::string>& settings, bool legacy_compatible);

// Compact JSON with the keys in declared order.
std::string to_json_text(const SharedEditorSettings& record);
json::Json to_json(const SharedEditorSettings& record);
Result<SharedEditorSettings> shared_editor_settings_from_json(const json::Json& value);

}  // namespace nebri::settings
