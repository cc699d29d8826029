// Whether a pack is ready to serve, and the status record the pack
// commands answer with.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "lib/app_handle.h"
#include "lib/json_kinds.h"
#include "lib/result.h"

namespace nebri::lsp {

struct LspPackStatus {
  std::string tool_id;
  bool lsp_installed = false;
  bool node_required = false;
  bool node_installed = false;
};

inline constexpr const char* kUnknownPackText = "Unknown language support.";

// The readiness rule of one pack in the data folder.
bool pack_is_ready(const std::filesystem::path& data_dir, std::string_view pack_id);

Result<LspPackStatus> lsp_status_for_tool(const AppHandle& app, std::string_view pack_id);

json::Json to_json(const LspPackStatus& status);

}  // namespace nebri::lsp
