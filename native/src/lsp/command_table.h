// The language-server commands: pack status, install and removal, tool
// availability and the diagnostics check. All of them run on the worker
// pool, so no window waits for a download, a probe or a server.
#pragma once

#include "lib/core/command_table.h"
#include "lsp/pack_table.h"

namespace nebri::lsp {

// `site` must outlive the table.
void add_lsp_commands(CommandTable& table, const PackSite& site = configured_pack_site());

}  // namespace nebri::lsp
