/*
 * Maps pack ids to download details and to paths in the data folder, and looks for the files a
 * pack may bring along. One constant table decides which ids exist and which need node. The path
 * builders only join names, testing neither the id nor the disk, while the finders return nothing
 * when no candidate is present. Asking for the data folder also creates it, so even a status query
 * can make that folder.
 */
#include "lsp/pack_table.h"

#include <sys/stat.h>

#include <array>

#include "lib/json_files.h"
#include "lib/paths.h"
#include "lib/utf8.h"

namespace nebri::lsp {
namespace {

struct PackRow {
  std::string_view id;
  bool needs_node;
};

// The size must equal the number of rows: a larger one would leave rows with an empty id, which
// find_row would match for an empty argument.
constexpr std::array<PackRow, 10> kPacks{{
    {"lua", false},
    {"java", false},
    {"cpp", false},
    {"go", false},
    {"yaml", true},
    {"rust", false},
    {"python", true},
    {"php", true},
    {"web", true},
    {"typescript", true},
}};

// The pointer leads into the constant table, so it stays valid for the whole run.
const PackRow* find_row(std::string_view id) {
  for (const auto& row : kPacks) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

// The order of the names is the order of preference, as the first regular file wins.
std::optional<fs::path> first_file(const fs::path& base, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    fs::path candidate = base / name;
    if (is_regular_file_at(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace

std::optional<LspPackSpec> lsp_pack_spec(const PackSite& site, std::string_view id) {
  const PackRow* row = find_row(id);
  if (row == nullptr) return std::nullopt;
  LspPackSpec spec;
  spec.id = std::string(row->id);
  // An unconfigured base leaves the address empty, which downloads refuse.
  if (!trim_white_space(site.base_url).empty()) {
    spec.url = site.base_url + "/editor/nebri-lsp-" + spec.id + ".zip";
  }
  // A pack without a digest keeps an empty sha256, which download_verified_zip refuses before
  // fetching anything.
  if (auto digest = site.pack_digests.find(row->id); digest != site.pack_digests.end()) {
    spec.sha256 = digest->second;
  }
  spec.needs_node = row->needs_node;
  return spec;
}

bool is_pack_id(std::string_view id) { return find_row(id) != nullptr; }

bool pack_needs_node(std::string_view id) {
  const PackRow* row = find_row(id);
  return row != nullptr && row->needs_node;
}

std::string runtime_archive_url(const PackSite& site) {
  // Without this test a blank base would give a bare path instead of the empty address that
  // downloads report as not configured.
  if (trim_white_space(site.base_url).empty()) return "";
  return site.base_url + kRuntimeArchivePath;
}

Result<fs::path> nebri_data_dir(const AppHandle& app) {
  auto folder = app.app_data_dir();
  if (!folder) return make_error(folder.error());
  Status created = create_folder_chain(*folder);
  if (!created) return make_error(created.error());
  return *folder;
}

fs::path lsp_pack_dir(const fs::path& data_dir, std::string_view pack_id) {
  return data_dir / "lsp" / std::string(pack_id);
}

fs::path managed_lsp_server_path(const fs::path& data_dir, std::string_view pack_id,
                                 std::string_view language_id) {
  fs::path pack = lsp_pack_dir(data_dir, pack_id);
  if (pack_id == "go") return pack / "gopls";
  if (pack_id == "rust") return pack / "rust-analyzer";
  if (pack_id == "cpp") return pack / "bin" / "clangd";
  if (pack_id == "lua") return pack / "bin" / "lua-language-server";
  if (pack_id == "web") {
    if (language_id == "html") return pack / "html-server.js";
    if (language_id == "css" || language_id == "scss") return pack / "css-server.js";
    if (language_id == "json") return pack / "json-server.js";
  }
  // Reached by the packs not named above, and by web for a language without a script of its own.
  return pack / "server.js";
}

fs::path node_runtime_dir(const fs::path& data_dir) { return data_dir / "runtime" / "node"; }

fs::path node_executable_path(const fs::path& data_dir) {
  return node_runtime_dir(data_dir) / "bin" / "node";
}

std::optional<fs::path> pack_go_bin_dir(const fs::path& pack_dir) {
  auto go = first_file(pack_dir, {"bin/go", "go/bin/go", "runtime/go/bin/go"});
  if (!go) return std::nullopt;
  // Callers need the folder for a search path, not the program: a hit on go/bin/go gives the
  // pack's go/bin.
  return go->parent_path();
}

std::optional<fs::path> pack_java_executable(const fs::path& pack_dir) {
  return first_file(pack_dir, {"jre/bin/java", "jdk/bin/java", "runtime/java/bin/java",
                               "runtime/jre/bin/java", "runtime/jdk/bin/java"});
}

std::optional<fs::path> find_jdtls_launcher(const fs::path& pack_dir) {
  // The underscore matters: the platform-specific launcher jars go on with a dot after "launcher"
  // and so do not match.
  constexpr std::string_view kPrefix = "org.eclipse.equinox.launcher_";
  constexpr std::string_view kSuffix = ".jar";
  std::error_code error;
  fs::directory_iterator entries(pack_dir / "plugins", error);
  if (error) return std::nullopt;
  // Directory order is unspecified, so with several launchers present any one of them may be
  // returned.
  for (auto it = entries; it != fs::directory_iterator(); it.increment(error)) {
    if (error) break;
    std::string name = it->path().filename().string();
    // path_text would alter such a name, and the java command line would then point at a different
    // file.
    if (!is_valid_utf8(name)) continue;
    if (name.size() >= kPrefix.size() + kSuffix.size() && name.starts_with(kPrefix) &&
        name.ends_with(kSuffix)) {
      return pack_dir / "plugins" / name;
    }
  }
  return std::nullopt;
}

bool is_regular_file_at(const fs::path& path) { return is_regular_file(path.native()); }

bool is_directory_at(const fs::path& path) { return is_directory(path.native()); }

bool exists_at(const fs::path& path) {
  struct stat info {};
  // lstat looks at a link itself, so a dangling link counts as existing; any failure counts as
  // absent.
  return ::lstat(path.c_str(), &info) == 0;
}

std::string path_text(const fs::path& path) { return replace_invalid_utf8(path.native()); }

}  // namespace nebri::lsp
