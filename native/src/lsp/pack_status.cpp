/*
 * Judges from files on disk, and for some packs from probed commands, whether a pack can serve,
 * and reports that beside the state of the node runtime. Nothing is cached: each status is worked
 * out afresh, after unknown ids have been rejected.
 */
#include "lsp/pack_status.h"

#include "lsp/pack_table.h"
#include "lsp/probes.h"

namespace nebri::lsp {

bool pack_is_ready(const fs::path& data_dir, std::string_view pack_id) {
  fs::path pack = lsp_pack_dir(data_dir, pack_id);
  if (pack_id == "go") {
    // The search path is probed for go only when the pack brings none of its own.
    return is_regular_file_at(managed_lsp_server_path(data_dir, "go", "go")) &&
           (pack_go_bin_dir(pack).has_value() || command_is_usable("go"));
  }
  if (pack_id == "web") {
    // A single missing script makes the pack unready; scss needs no entry because it shares the
    // css script.
    for (const char* language : {"html", "css", "json"}) {
      if (!is_regular_file_at(managed_lsp_server_path(data_dir, "web", language))) return false;
    }
    return true;
  }
  if (pack_id == "java") {
    // The cheap file tests come first, so a java process starts only when both have passed.
    return find_jdtls_launcher(pack).has_value() && is_directory_at(pack / kJavaConfigFolder) &&
           java_runtime_available_for_pack(pack);
  }
  return is_regular_file_at(managed_lsp_server_path(data_dir, pack_id, pack_id));
}

Result<LspPackStatus> lsp_status_for_tool(const AppHandle& app, std::string_view pack_id) {
  if (!is_pack_id(pack_id)) return make_error(kUnknownPackText);
  auto data_dir = nebri_data_dir(app);
  if (!data_dir) return make_error(data_dir.error());
  LspPackStatus status;
  status.tool_id = std::string(pack_id);
  status.node_installed = is_regular_file_at(node_executable_path(*data_dir));
  status.lsp_installed = pack_is_ready(*data_dir, pack_id);
  status.node_required = pack_needs_node(pack_id);
  return status;
}

json::Json to_json(const LspPackStatus& status) {
  json::Json reply = json::Json::object();
  reply["toolId"] = status.tool_id;
  reply["lspInstalled"] = status.lsp_installed;
  reply["nodeRequired"] = status.node_required;
  reply["nodeInstalled"] = status.node_installed;
  return reply;
}

}  // namespace nebri::lsp
