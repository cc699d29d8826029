/*
 * Installs and removes language packs under the data folder and keeps the node runtime in step
 * with them. Installation reads the current status, fetches the runtime and then the pack as
 * needed, and unpacks archives only after their digests matched. Removal deletes the pack first,
 * then the runtime if no other node pack is ready. The files on disk are the only record, so both
 * end by reading the status again.
 */
#include "lsp/pack_install.h"

#include <filesystem>

#include "lsp/unpack_in_place.h"

namespace nebri::lsp {

Status install_node_runtime(const AppHandle& app, const PackSite& site, const DownloadLimits& limits) {
  auto data_dir = nebri_data_dir(app);
  if (!data_dir) return make_error(data_dir.error());
  // The node executable alone marks the runtime as present, so a repeated call ends here without a
  // download.
  if (is_regular_file_at(node_executable_path(*data_dir))) return ok_status();
  auto archive = download_verified_zip(runtime_archive_url(site), site.runtime_digest, limits);
  if (!archive) return make_error(archive.error());
  return unpack_zip_in_place(*archive, node_runtime_dir(*data_dir));
}

Result<LspPackStatus> install_lsp_pack(const AppHandle& app, const PackSite& site, std::string_view pack_id,
                                       const DownloadLimits& limits) {
  // An unknown id stops here, before the data folder is created or anything is fetched.
  auto spec = lsp_pack_spec(site, pack_id);
  if (!spec) return make_error(kUnknownPackText);
  auto data_dir = nebri_data_dir(app);
  if (!data_dir) return make_error(data_dir.error());
  auto status = lsp_status_for_tool(app, pack_id);
  if (!status) return status;
  bool runtime_missing = spec->needs_node && !status->node_installed;
  if (status->lsp_installed) {
    // A ready node pack whose runtime has gone gets the runtime alone.
    if (!runtime_missing) return status;
    if (Status runtime = install_node_runtime(app, site, limits); !runtime) return make_error(runtime.error());
    return lsp_status_for_tool(app, pack_id);
  }
  if (runtime_missing) {
    // The runtime goes first: if it fails, the pack is not downloaded at all.
    if (Status runtime = install_node_runtime(app, site, limits); !runtime) return make_error(runtime.error());
  }
  auto archive = download_verified_zip(spec->url, spec->sha256, limits);
  if (!archive) return make_error(archive.error());
  if (Status unpacked = unpack_zip_in_place(*archive, lsp_pack_dir(*data_dir, pack_id)); !unpacked) {
    return make_error(unpacked.error());
  }
  return lsp_status_for_tool(app, pack_id);
}

Result<LspPackStatus> uninstall_lsp_pack(const AppHandle& app, std::string_view pack_id) {
  if (!is_pack_id(pack_id)) return make_error(kUnknownPackText);
  auto data_dir = nebri_data_dir(app);
  if (!data_dir) return make_error(data_dir.error());
  // With it any leftover of an interrupted install.
  for (const fs::path& folder : {lsp_pack_dir(*data_dir, pack_id), partial_folder(lsp_pack_dir(*data_dir, pack_id))}) {
    if (Status removed = remove_everything_at(folder); !removed) return make_error(removed.error());
  }
  // The pack's own folder is gone by now, so its entry in the list below cannot keep the runtime.
  if (pack_needs_node(pack_id)) {
    bool still_needed = false;
    // These are the ids marked as needing node in the pack table. A new one must be added here
    // too, or removing another pack could delete the runtime it still uses.
    for (const char* other : {"typescript", "web", "php", "python", "yaml"}) {
      auto status = lsp_status_for_tool(app, other);
      if (status && status->lsp_installed) {
        still_needed = true;
        break;
      }
    }
    if (!still_needed) {
      for (const fs::path& folder : {node_runtime_dir(*data_dir), partial_folder(node_runtime_dir(*data_dir))}) {
        if (Status removed = remove_everything_at(folder); !removed) return make_error(removed.error());
      }
    }
  }
  return lsp_status_for_tool(app, pack_id);
}

}  // namespace nebri::lsp
