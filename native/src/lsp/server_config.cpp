/*
 * Chooses the command line that starts a language server for a file. The lower-cased extension
 * yields a language id and a tool id; the tool id leads to a server inside the data folder or,
 * failing that, to a command expected on the search path. Java files try the jdtls launcher first,
 * as it needs a long command line of its own. No program is started or probed here, so a returned
 * configuration does not prove that its program exists.
 */
#include "lsp/server_config.h"

#include <filesystem>
#include <map>

#include "lib/json_files.h"
#include "lsp/pack_table.h"

namespace nebri::lsp {
namespace {

// Changes ASCII letters only, so the result does not depend on the locale and the other bytes of a
// UTF-8 name stay intact.
std::string ascii_lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return text;
}

const std::map<std::string, FileLanguage, std::less<>>& extension_table() {
  static const std::map<std::string, FileLanguage, std::less<>> table = [] {
    std::map<std::string, FileLanguage, std::less<>> rows;
    // Each tool given here must be "web" or have a row in search_path_command. Language and tool
    // can differ: a .h file has the language c but is served by the cpp tool.
    auto add = [&](std::initializer_list<const char*> extensions, const char* language, const char* tool) {
      for (const char* extension : extensions) rows[extension] = {language, tool};
    };
    add({"c", "h"}, "c", "cpp");
    add({"cc", "cpp", "cxx", "hh", "hpp", "hxx"}, "cpp", "cpp");
    add({"js", "mjs", "cjs"}, "javascript", "typescript");
    add({"jsx"}, "javascriptreact", "typescript");
    add({"ts", "mts", "cts"}, "typescript", "typescript");
    add({"tsx"}, "typescriptreact", "typescript");
    add({"py"}, "python", "python");
    add({"rs"}, "rust", "rust");
    add({"go"}, "go", "go");
    add({"lua"}, "lua", "lua");
    add({"java"}, "java", "java");
    add({"php", "phtml"}, "php", "php");
    add({"yaml", "yml"}, "yaml", "yaml");
    add({"html", "htm"}, "html", "web");
    add({"css"}, "css", "web");
    add({"scss", "sass"}, "scss", "web");
    add({"json"}, "json", "web");
    return rows;
  }();
  return table;
}

// The extension of the last path component: none without a dot or when the
// only dot leads the name.
std::optional<std::string> extension_of(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().native();
  std::size_t dot = name.rfind('.');
  // The name a.tar.gz gives "gz", while "a." gives an empty extension that matches no row. The
  // ".." test is needed because the last dot there sits at index 1, not 0.
  if (dot == std::string::npos || dot == 0 || name == "..") return std::nullopt;
  return name.substr(dot + 1);
}

LspServerConfig search_path_command(const FileLanguage& file) {
  static const std::map<std::string, std::pair<const char*, bool>, std::less<>> kCommands{
      {"go", {"gopls", false}},
      {"rust", {"rust-analyzer", false}},
      {"cpp", {"clangd", false}},
      {"java", {"jdtls", false}},
      {"lua", {"lua-language-server", true}},
      {"php", {"intelephense", true}},
      {"yaml", {"yaml-language-server", true}},
      {"python", {"pyright-langserver", true}},
      {"typescript", {"typescript-language-server", true}},
  };
  LspServerConfig config;
  config.language_id = file.language_id;
  if (file.tool == "web") {
    // Both css and scss end at the css server, the last choice.
    config.program = file.language_id == "html"   ? "vscode-html-language-server"
                     : file.language_id == "json" ? "vscode-json-language-server"
                                                  : "vscode-css-language-server";
    config.args = {"--stdio"};
    return config;
  }
  // at throws for a tool without a row; the extension table produces none, since web has returned
  // above.
  const auto& [program, stdio] = kCommands.at(file.tool);
  config.program = program;
  if (stdio) config.args = {"--stdio"};
  return config;
}

LspServerConfig jdtls_config(const fs::path& data_dir, const fs::path& launcher) {
  fs::path pack = lsp_pack_dir(data_dir, "java");
  // The workspace lies outside the pack folder, so deleting lsp/java does not take it along.
  fs::path workspace = data_dir / "lsp-workspaces" / "java";
  (void)create_folder_chain(workspace);
  LspServerConfig config;
  auto java = pack_java_executable(pack);
  // The same choice java_runtime_available_for_pack makes, so the runtime started is the one whose
  // version that check judges.
  config.program = java ? path_text(*java) : "java";
  // The order matters: java takes what stands before -jar as its own options and passes what
  // follows the launcher path to jdtls.
  config.args = {"-Declipse.application=org.eclipse.jdt.ls.core.id1",
                 "-Dosgi.bundles.defaultStartLevel=4",
                 "-Declipse.product=org.eclipse.jdt.ls.core.product",
                 "-Dlog.protocol=false",
                 "-Dlog.level=ERROR",
                 "--add-modules=ALL-SYSTEM",
                 "--add-opens",
                 "java.base/java.util=ALL-UNNAMED",
                 "--add-opens",
                 "java.base/java.lang=ALL-UNNAMED",
                 "-jar",
                 path_text(launcher),
                 "-configuration",
                 path_text(pack / kJavaConfigFolder),
                 "-data",
                 path_text(workspace)};
  config.language_id = "java";
  return config;
}

// The pack's own server for the file, when the pack provides one.
std::optional<LspServerConfig> pack_server(const fs::path& data_dir, const FileLanguage& file) {
  fs::path server = managed_lsp_server_path(data_dir, file.tool, file.language_id);
  if (!is_regular_file_at(server)) return std::nullopt;
  LspServerConfig config;
  config.language_id = file.language_id;
  // These servers are native programs and run directly; the remaining tools go through node below.
  if (file.tool == "go" || file.tool == "rust" || file.tool == "cpp" || file.tool == "lua") {
    config.program = path_text(server);
    if (file.tool == "lua") config.args = {"--stdio"};
    if (file.tool == "go") {
      // gopls calls the go command, so a bundled one goes ahead of the search path; otherwise the
      // list stays as it was.
      if (auto go_bin = pack_go_bin_dir(lsp_pack_dir(data_dir, "go"))) config.path_prepend = {path_text(*go_bin)};
    }
    return config;
  }
  fs::path node = node_executable_path(data_dir);
  // The script cannot run without the managed node, so the caller moves on to the search path.
  if (!is_regular_file_at(node)) return std::nullopt;
  config.program = path_text(node);
  config.args = {path_text(server), "--stdio"};
  return config;
}

}  // namespace

std::optional<FileLanguage> file_language(const std::string& path) {
  auto extension = extension_of(path);
  if (!extension) return std::nullopt;
  const auto& table = extension_table();
  // Main.CPP is looked up as "cpp" and found; the table holds lower-case keys only.
  auto found = table.find(ascii_lower(*extension));
  if (found == table.end()) return std::nullopt;
  return found->second;
}

std::optional<LspServerConfig> lsp_server_config(const AppHandle& app, const std::string& path) {
  auto file = file_language(path);
  if (!file) return std::nullopt;
  auto data_dir = nebri_data_dir(app);
  // Failing to get the data folder is no error here; it only rules out the installed packs.
  if (data_dir) {
    if (file->tool == "java") {
      // Without a launcher, java goes on through the same steps as the other tools and can end at
      // the jdtls command.
      if (auto launcher = find_jdtls_launcher(lsp_pack_dir(*data_dir, "java"))) {
        return jdtls_config(*data_dir, *launcher);
      }
    }
    if (auto config = pack_server(*data_dir, *file)) return config;
  }
  return search_path_command(*file);
}

}  // namespace nebri::lsp
