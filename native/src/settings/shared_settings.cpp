/*
 * Keeps a small record of editor settings as JSON files in one folder under the home folder.
 * Writing filters the keys, stamps the time and replaces the channel's file, then the legacy file
 * on request. Reading tries the same two files in that order and accepts a record only if it names
 * the wanted channel. Both directions normalize the channel first, so file names and the stored
 * channel agree.
 */
#include "settings/shared_settings.h"

#include <array>
#include <chrono>

#include "lib/json_files.h"
#include "lib/json_writer.h"
#include "lib/record_reader.h"

namespace nebri::records {

// Used for reading. to_json_text and to_json spell the same three names by hand, so a new or
// renamed field has to be changed in all three places.
template <>
struct RecordFields<settings::SharedEditorSettings> {
  using R = settings::SharedEditorSettings;
  static constexpr std::string_view name = "struct SharedEditorSettings";
  static constexpr std::tuple fields{field("sourceChannel", &R::sourceChannel),
                                     field("updatedAtMs", &R::updatedAtMs), field("settings", &R::settings)};
};

}  // namespace nebri::records

namespace nebri::settings {
namespace {

// Checked on writing; a record read from disk keeps whatever keys it has. The size must match the
// list: with too few entries the rest would be empty views, and the empty key would be permitted.
constexpr std::array<std::string_view, 8> kSharedSettingKeys = {
    "editor.language",       "editor.snippets",        "editor.syntaxTheme",
    "editor.viewSettings",   "editor.minimapVisible",  "editor.behaviorSettings",
    "editor.showIgnoredFolders", "editor.markdownPreviewTheme"};

// Expects a normalized channel, so that no text of a caller's own choosing becomes part of a path.
// "web" gives "shared-settings-web-v1.json".
std::string channel_file_name(const std::string& channel) {
  return "shared-settings-" + channel + "-v1.json";
}

// The record in one file when it names the channel.
std::optional<SharedEditorSettings> read_matching(const std::filesystem::path& file,
                                                  const std::string& channel) {
  auto record = read_json_file(file, shared_editor_settings_from_json, Links::Follow,
                                             kMaxSharedFileBytes);
  // The legacy file is shared by both channels and holds whichever wrote it last, so its name
  // alone does not tell whose settings it carries.
  if (!record || record->sourceChannel != channel) return std::nullopt;
  return record;
}

}  // namespace

Result<std::filesystem::path> shared_nebri_directory(const AppHandle& app) {
  if (!app.home) return make_error("unknown path");
  std::filesystem::path folder = *app.home / ".nebri";
  Status created = create_folder_chain(folder, 0777);
  if (!created) return make_error(created.error());
  return folder;
}

std::string normalized_channel(std::string_view channel) {
  return channel == "store" ? "store" : "web";
}

bool permitted_shared_setting_key(std::string_view key) {
  for (std::string_view permitted : kSharedSettingKeys) {
    if (key == permitted) return true;
  }
  return false;
}

std::uint64_t shared_settings_stamp() {
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  // Tested before the casts below, where a negative count would wrap to a huge unsigned number.
  if (since_epoch.count() < 0) return 0;
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch);
  // Only the part below a second is left here: 1.2349 s gives 1 × 1000 + 234 = 1234.
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch - seconds);
  return static_cast<std::uint64_t>(seconds.count()) * 1000 + static_cast<std::uint64_t>(millis.count());
}

std::optional<SharedEditorSettings> read_shared_editor_settings(const AppHandle& app,
                                                                std::string_view source_channel) {
  auto folder = shared_nebri_directory(app);
  if (!folder) return std::nullopt;
  std::string channel = normalized_channel(source_channel);
  // The channel's own file wins even when the legacy one has a later updatedAtMs; the stamps are
  // not compared.
  if (auto own = read_matching(*folder / channel_file_name(channel), channel)) return own;
  return read_matching(*folder / kLegacySettingsFileName, channel);
}

Result<SharedEditorSettings> write_shared_editor_settings(
    const AppHandle& app, std::string_view source_channel,
    const std::map<std::string, std::string>& settings, bool legacy_compatible) {
  SharedEditorSettings record;
  for (const auto& [key, value] : settings) {
    // Other keys are dropped without an error. If none is permitted, a record with empty settings
    // is still written over the old one.
    if (permitted_shared_setting_key(key)) record.settings.emplace(key, value);
  }
  record.sourceChannel = normalized_channel(source_channel);
  record.updatedAtMs = shared_settings_stamp();

  auto folder = shared_nebri_directory(app);
  if (!folder) return make_error(folder.error());
  // Made once, so both files receive the same bytes and the same stamp.
  std::string text = to_json_text(record);
  Status own = write_json_atomic(*folder / channel_file_name(record.sourceChannel),
                                            std::string_view(text));
  if (!own) return make_error(own.error());
  if (legacy_compatible) {
    Status legacy = write_json_atomic(*folder / kLegacySettingsFileName, std::string_view(text));
    // The channel's file has already been replaced at this point, so an error here does not mean
    // that nothing was stored.
    if (!legacy) return make_error(legacy.error());
  }
  return record;
}

std::string to_json_text(const SharedEditorSettings& record) {
  namespace out = json_out;
  // The block below ends both writers before the text is returned. map is declared last and so
  // ends first, the inner object before the outer.
  std::string text;
  {
    out::ObjectWriter object(text);
    out::append_string(object.key("sourceChannel"), record.sourceChannel);
    out::append_unsigned(object.key("updatedAtMs"), record.updatedAtMs);
    std::string& settings = object.key("settings");
    out::ObjectWriter map(settings);
    for (const auto& [key, value] : record.settings) out::append_string(map.key(key), value);
  }
  return text;
}

json::Json to_json(const SharedEditorSettings& record) {
  json::Json out = json::Json::object();
  out["sourceChannel"] = record.sourceChannel;
  out["updatedAtMs"] = record.updatedAtMs;
  json::Json settings = json::Json::object();
  for (const auto& [key, value] : record.settings) settings[key] = value;
  out["settings"] = std::move(settings);
  return out;
}

Result<SharedEditorSettings> shared_editor_settings_from_json(const json::Json& value) {
  return records::read_record<SharedEditorSettings>(value);
}

}  // namespace nebri::settings
