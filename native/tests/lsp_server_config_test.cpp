// The server chosen for a file: pack servers first, else the command on the
// search path.
#include <gtest/gtest.h>

#include "lsp/server_config.h"
#include "lsp_test_support.h"

namespace nebri::lsp {
namespace {

using namespace testing;

// The file names handed to choose() are never created on disk, so a result can come only from the
// name, the packs a case has written and the search path. Because the base class points PATH at an
// empty folder, no server installed on the machine can change an answer.
class LspServerChoice : public LspTest {
 protected:
  std::optional<LspServerConfig> choose(const std::string& name) {
    return lsp_server_config(app_, (root_ / "work" / name).string());
  }
  std::string data(const std::string& relative) const { return (data_dir() / relative).string(); }
};

TEST_F(LspServerChoice, ExtensionsPickLanguageAndSearchPathCommand) {
  struct Case {
    const char* name;
    const char* language;
    const char* program;
    std::vector<std::string> args;
  };
  // Upper-case extensions match like lower-case ones, and the last extension decides, so ".x.py"
  // is Python in spite of its leading dot. The language need not repeat the extension: "sass"
  // gives "scss", and "h" gives "c" while "hh" gives "cpp".
  const std::vector<Case> cases{
      {"x.h", "c", "clangd", {}},
      {"x.hh", "cpp", "clangd", {}},
      {"x.HPP", "cpp", "clangd", {}},
      {"Main.JAVA", "java", "jdtls", {}},
      {"style.sass", "scss", "vscode-css-language-server", {"--stdio"}},
      {"page.htm", "html", "vscode-html-language-server", {"--stdio"}},
      {"data.json", "json", "vscode-json-language-server", {"--stdio"}},
      {"app.tsx", "typescriptreact", "typescript-language-server", {"--stdio"}},
      {"app.cjs", "javascript", "typescript-language-server", {"--stdio"}},
      {".x.py", "python", "pyright-langserver", {"--stdio"}},
      {"main.go", "go", "gopls", {}},
      {"lib.rs", "rust", "rust-analyzer", {}},
      {"init.lua", "lua", "lua-language-server", {"--stdio"}},
      {"index.phtml", "php", "intelephense", {"--stdio"}},
      {"ci.yml", "yaml", "yaml-language-server", {"--stdio"}},
  };
  for (const auto& c : cases) {
    auto config = choose(c.name);
    ASSERT_TRUE(config.has_value()) << c.name;
    // Compares the whole config; the empty third field is path_prepend, which stays empty for a
    // plain search path command.
    EXPECT_EQ(*config, (LspServerConfig{c.program, c.args, {}, c.language})) << c.name;
  }
  // A leading dot alone makes no extension (".bashrc"), nor does a trailing one ("name."), and
  // "archive.tar.gz" is judged by "gz".
  for (const char* name : {"Makefile", ".bashrc", "notes.txt", "archive.tar.gz", "name."}) {
    EXPECT_FALSE(choose(name).has_value()) << name;
  }
}

TEST_F(LspServerChoice, NodePacksNeedTheRuntime) {
  write_bytes(pack_dir("typescript") / "server.js", "");
  // The pack's script alone changes nothing, as there is no node to run it. The bare command comes
  // back although the search path holds no such program.
  EXPECT_EQ(choose("a.ts")->program, "typescript-language-server");
  write_script(data_dir() / "runtime/node/bin/node", "");
  EXPECT_EQ(*choose("a.ts"), (LspServerConfig{data("runtime/node/bin/node"),
                                              {data("lsp/typescript/server.js"), "--stdio"}, {}, "typescript"}));
  // One pack serves several languages, each through its own script. JSON has none here, so it
  // still gets the bare command.
  write_bytes(pack_dir("web") / "html-server.js", "");
  write_bytes(pack_dir("web") / "css-server.js", "");
  EXPECT_EQ(choose("a.html")->args.front(), data("lsp/web/html-server.js"));
  EXPECT_EQ(choose("a.sass")->args.front(), data("lsp/web/css-server.js"));
  EXPECT_EQ(choose("a.json")->program, "vscode-json-language-server");
}

TEST_F(LspServerChoice, NativePackServersAndTheGoTool) {
  write_script(pack_dir("go") / "gopls", "");
  EXPECT_EQ(*choose("a.go"), (LspServerConfig{data("lsp/go/gopls"), {}, {}, "go"}));
  // The Go tool is optional: gopls was chosen without it, and its folder is added to path_prepend
  // only once the tool exists.
  write_script(pack_dir("go") / "bin/go", "");
  EXPECT_EQ(choose("a.go")->path_prepend, std::vector<std::string>{data("lsp/go/bin")});
  write_script(pack_dir("lua") / "bin/lua-language-server", "");
  EXPECT_EQ(*choose("a.lua"), (LspServerConfig{data("lsp/lua/bin/lua-language-server"), {"--stdio"}, {}, "lua"}));
  write_script(pack_dir("cpp") / "bin/clangd", "");
  EXPECT_EQ(*choose("a.c"), (LspServerConfig{data("lsp/cpp/bin/clangd"), {}, {}, "c"}));
}

TEST_F(LspServerChoice, JavaPackStartsJdtlsWithSixteenArguments) {
  fs::create_directories(pack_dir("java") / "plugins");
  EXPECT_EQ(choose("A.java")->program, "jdtls") << "no launcher";
  write_bytes(pack_dir("java") / "plugins/org.eclipse.equinox.launcher_1.6.jar", "");
  auto config = choose("A.java");
  ASSERT_TRUE(config.has_value());
  EXPECT_EQ(config->program, "java");
  // The order matters: java takes what stands before -jar as its own options and passes what
  // follows the jar to the program.
  const std::vector<std::string> args{
      "-Declipse.application=org.eclipse.jdt.ls.core.id1", "-Dosgi.bundles.defaultStartLevel=4",
      "-Declipse.product=org.eclipse.jdt.ls.core.product", "-Dlog.protocol=false", "-Dlog.level=ERROR",
      "--add-modules=ALL-SYSTEM", "--add-opens", "java.base/java.util=ALL-UNNAMED", "--add-opens",
      "java.base/java.lang=ALL-UNNAMED", "-jar", data("lsp/java/plugins/org.eclipse.equinox.launcher_1.6.jar"),
      "-configuration", data("lsp/java/config_linux"), "-data", data("lsp-workspaces/java")};
  EXPECT_EQ(config->args, args);
  EXPECT_EQ(config->language_id, "java");
  // The test never makes this folder, so choosing the server must have created it.
  EXPECT_TRUE(fs::is_directory(data_dir() / "lsp-workspaces/java"));
  write_script(pack_dir("java") / "jre/bin/java", "");
  EXPECT_EQ(choose("A.java")->program, data("lsp/java/jre/bin/java"));
}

TEST_F(LspServerChoice, WithoutADataFolderTheSearchPathServes) {
  // A regular file as data home means no folder can exist or be made below it; the choice must
  // still succeed.
  write_bytes(root_ / "file", "");
  app_.data_home = root_ / "file";
  EXPECT_EQ(choose("a.c")->program, "clangd");
}

}  // namespace
}  // namespace nebri::lsp
