/*
 * Resolves the home, configuration and data folders from the environment, and appends the
 * application identifier to give the program its own folders. No folder is created or checked for
 * existence here.
 */
#include "lib/app_handle.h"

#include <cstdlib>

namespace nebri {
namespace {

std::optional<std::filesystem::path> absolute_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path path(value);
  // A relative path counts as unset, so an XDG variable holding one falls back to the folder under
  // HOME.
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

Result<std::filesystem::path> app_dir(const std::optional<std::filesystem::path>& base) {
  if (!base) return make_error("unknown path");
  return *base / kAppIdentifier;
}

}  // namespace

Result<std::filesystem::path> AppHandle::app_config_dir() const { return app_dir(config_home); }
Result<std::filesystem::path> AppHandle::app_data_dir() const { return app_dir(data_home); }

AppHandle AppHandle::from_environment() {
  AppHandle app;
  // HOME is read first because both fallbacks below build on it.
  app.home = absolute_env("HOME");
  app.config_home = absolute_env("XDG_CONFIG_HOME");
  if (!app.config_home && app.home) app.config_home = *app.home / ".config";
  app.data_home = absolute_env("XDG_DATA_HOME");
  if (!app.data_home && app.home) app.data_home = *app.home / ".local" / "share";
  return app;
}

}  // namespace nebri
