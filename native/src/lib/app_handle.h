// The application's identity and folders, as commands receive it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "lib/result.h"

namespace nebri {

inline constexpr const char* kAppIdentifier = "com.nebri.desktop";
inline constexpr const char* kProductName = "Nebri";
inline constexpr const char* kAppVersion = "1.3.1";

struct AppHandle {
  // The user's configuration and data folders and the home folder, resolved
  // from HOME and the XDG variables; absent when they cannot be determined.
  std::optional<std::filesystem::path> config_home;
  std::optional<std::filesystem::path> data_home;
  std::optional<std::filesystem::path> home;

  // config_home / com.nebri.desktop, or "unknown path".
  Result<std::filesystem::path> app_config_dir() const;
  // data_home / com.nebri.desktop, or "unknown path".
  Result<std::filesystem::path> app_data_dir() const;

  // XDG_CONFIG_HOME / XDG_DATA_HOME when set to an absolute path, else
  // $HOME/.config and $HOME/.local/share.
  static AppHandle from_environment();
};

}  // namespace nebri
