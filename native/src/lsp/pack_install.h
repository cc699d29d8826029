// Installing and removing packs, with the node runtime installed before
// the first pack that needs it and removed with the last one.
#pragma once

#include <string_view>

#include "lib/app_handle.h"
#include "lib/result.h"
#include "lsp/pack_download.h"
#include "lsp/pack_status.h"
#include "lsp/pack_table.h"

namespace nebri::lsp {

Status install_node_runtime(const AppHandle& app, const PackSite& site, const DownloadLimits& limits = {});

Result<LspPackStatus> install_lsp_pack(const AppHandle& app, const PackSite& site, std::string_view pack_id,
                                       const DownloadLimits& limits = {});

Result<LspPackStatus> uninstall_lsp_pack(const AppHandle& app, std::string_view pack_id);

}  // namespace nebri::lsp
