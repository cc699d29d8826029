// The downloadable language-server packs, where they are installed, and the
// files the editor looks for inside them. Nothing here touches the network.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "lib/app_handle.h"
#include "lib/result.h"

namespace nebri::lsp {

namespace fs = std::filesystem;

struct LspPackSpec {
  std::string id;
  // Main-site base + "/editor/nebri-lsp-<id>.zip".
  std::string url;
  // Expected SHA-256 of the archive, 64 hex digits (compared ignoring case).
  std::string sha256;
  // The pack's servers are scripts for the node runtime.
  bool needs_node = false;
};

// Where packs come from: the main site's base address and the expected
// digests, fixed when the program is built.
struct PackSite {
  std::string base_url;
  // Digest per pack id; a missing id counts as not configured.
  std::map<std::string, std::string, std::less<>> pack_digests;
  std::string runtime_digest;
};

// The site this build downloads from (a build setting).
const PackSite& configured_pack_site();

inline constexpr const char* kRuntimeArchivePath = "/editor/nebri-node-linux-x64.zip";

// The row of the pack table for an id matched whole and case-sensitively.
std::optional<LspPackSpec> lsp_pack_spec(const PackSite& site, std::string_view id);

// Whether an id names a pack, and whether its servers need node.
bool is_pack_id(std::string_view id);
bool pack_needs_node(std::string_view id);

// The runtime archive's address on the site.
std::string runtime_archive_url(const PackSite& site);

// The application's local data folder, created when missing.
Result<fs::path> nebri_data_dir(const AppHandle& app);

fs::path lsp_pack_dir(const fs::path& data_dir, std::string_view pack_id);
fs::path managed_lsp_server_path(const fs::path& data_dir, std::string_view pack_id,
                                 std::string_view language_id);
fs::path node_executable_path(const fs::path& data_dir);
fs::path node_runtime_dir(const fs::path& data_dir);

// The Linux configuration folder of the java pack.
inline constexpr const char* kJavaConfigFolder = "config_linux";

std::optional<fs::path> pack_go_bin_dir(const fs::path& pack_dir);
std::optional<fs::path> pack_java_executable(const fs::path& pack_dir);
std::optional<fs::path> find_jdtls_launcher(const fs::path& pack_dir);

// Kind tests that follow links; an unreadable kind counts as absent.
bool is_regular_file_at(const fs::path& path);
bool is_directory_at(const fs::path& path);
bool exists_at(const fs::path& path);

// A path as text, invalid UTF-8 replaced by U+FFFD.
std::string path_text(const fs::path& path);

}  // namespace nebri::lsp
