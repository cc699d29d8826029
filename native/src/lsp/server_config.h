// Which language server checks a file, and how it is started: a pack's
// server when one is installed, else the server's command on the search path.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/app_handle.h"

namespace nebri::lsp {

struct LspServerConfig {
  std::string program;
  std::vector<std::string> args;
  // Folders put in front of the inherited search path for the server.
  std::vector<std::string> path_prepend;
  std::string language_id;
  bool operator==(const LspServerConfig&) const = default;
};

struct FileLanguage {
  std::string language_id;
  std::string tool;
};

// The language and tool of a path by its lower-cased extension.
std::optional<FileLanguage> file_language(const std::string& path);

std::optional<LspServerConfig> lsp_server_config(const AppHandle& app, const std::string& path);

}  // namespace nebri::lsp
