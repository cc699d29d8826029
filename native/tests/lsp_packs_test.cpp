// The pack table, lookups inside packs, readiness, unpacking, and installs
// and removals against the loopback pack server.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "lsp/pack_install.h"
#include "lsp/pack_status.h"
#include "lsp/probes.h"
#include "lsp/unpack_in_place.h"
#include "lsp/unpack_zip.h"
#include "lsp_test_support.h"

namespace nebri::lsp {
namespace {

using namespace testing;

TEST(LspPackTable, IdsMatchWholeAndCaseSensitively) {
  PackSite site;
  // The .invalid domain is reserved and never resolves. The test needs no network, as it looks
  // just at the addresses that are built.
  site.base_url = "https://example.invalid";
  auto typescript = lsp_pack_spec(site, "typescript");
  ASSERT_TRUE(typescript.has_value());
  EXPECT_TRUE(typescript->needs_node);
  EXPECT_EQ(typescript->url, "https://example.invalid/editor/nebri-lsp-typescript.zip");
  EXPECT_FALSE(lsp_pack_spec(site, "go")->needs_node);
  // Near misses: wrong case, the short form, a space on either side, a longer name and the empty
  // string. Ids are neither trimmed nor folded to lower case.
  for (const char* id : {"Typescript", "ts", " go", "go ", "golang", ""}) {
    EXPECT_FALSE(lsp_pack_spec(site, id).has_value()) << id;
  }
  EXPECT_EQ(runtime_archive_url(site), "https://example.invalid/editor/nebri-node-linux-x64.zip");
}

TEST(LspPackTable, ServerFilesPerPackAndLanguage) {
  // Nothing exists under this folder, so the paths are worked out from the pack and language
  // alone, without looking at the disk.
  const fs::path d = "/d";
  // Within the web pack the language picks the script: scss and css share one, html and json have
  // their own, and another language such as javascript falls back to server.js. The typescript
  // pack gives the same script even for html.
  EXPECT_EQ(managed_lsp_server_path(d, "web", "scss"), "/d/lsp/web/css-server.js");
  EXPECT_EQ(managed_lsp_server_path(d, "web", "css"), "/d/lsp/web/css-server.js");
  EXPECT_EQ(managed_lsp_server_path(d, "web", "html"), "/d/lsp/web/html-server.js");
  EXPECT_EQ(managed_lsp_server_path(d, "web", "json"), "/d/lsp/web/json-server.js");
  EXPECT_EQ(managed_lsp_server_path(d, "web", "javascript"), "/d/lsp/web/server.js");
  EXPECT_EQ(managed_lsp_server_path(d, "typescript", "html"), "/d/lsp/typescript/server.js");
  EXPECT_EQ(managed_lsp_server_path(d, "go", "go"), "/d/lsp/go/gopls");
  EXPECT_EQ(managed_lsp_server_path(d, "cpp", "c"), "/d/lsp/cpp/bin/clangd");
  EXPECT_EQ(managed_lsp_server_path(d, "lua", "lua"), "/d/lsp/lua/bin/lua-language-server");
  EXPECT_EQ(managed_lsp_server_path(d, "rust", "rust"), "/d/lsp/rust/rust-analyzer");
  EXPECT_EQ(node_executable_path(d), "/d/runtime/node/bin/node");
}

class LspPackFiles : public LspTest {};

TEST_F(LspPackFiles, GoToolJavaAndLauncherLookups) {
  fs::path go = root_ / "go";
  // Both places hold a go tool here, and bin is preferred to go/bin.
  write_script(go / "bin/go", "");
  write_script(go / "go/bin/go", "");
  EXPECT_EQ(pack_go_bin_dir(go), go / "bin");
  fs::path other = root_ / "go2";
  write_script(other / "runtime/go/bin/go", "");
  fs::create_directories(other / "bin/go");  // a folder does not count
  EXPECT_EQ(pack_go_bin_dir(other), other / "runtime/go/bin");
  EXPECT_FALSE(pack_go_bin_dir(root_ / "none").has_value());

  fs::path java = root_ / "java";
  // The java under runtime/jdk is used while it is the only one. Once jdk/bin/java exists below,
  // that one takes its place.
  write_script(java / "runtime/jdk/bin/java", "");
  EXPECT_EQ(pack_java_executable(java), java / "runtime/jdk/bin/java");
  write_script(java / "jdk/bin/java", "");
  EXPECT_EQ(pack_java_executable(java), java / "jdk/bin/java");

  // The platform's own launcher jar has a similar name, but .gtk follows where the wanted jar has
  // an underscore and the version. Matching the name without the underscore would pick the wrong
  // jar.
  write_bytes(java / "plugins/org.eclipse.equinox.launcher.gtk_1.0.jar", "");
  EXPECT_FALSE(find_jdtls_launcher(java).has_value());
  write_bytes(java / "plugins/org.eclipse.equinox.launcher_1.6.900.jar", "");
  EXPECT_EQ(find_jdtls_launcher(java), java / "plugins/org.eclipse.equinox.launcher_1.6.900.jar");
}

TEST_F(LspPackFiles, DataFolderIsCreatedOrItsErrorReported) {
  auto made = nebri_data_dir(app_);
  ASSERT_TRUE(made.ok());
  EXPECT_TRUE(fs::is_directory(*made));
  // A regular file stands where a parent folder would be needed, so creating the folders below it
  // must fail whatever the user's rights.
  write_bytes(root_ / "file", "");
  AppHandle blocked = app_;
  blocked.data_home = root_ / "file" / "below";
  auto refused = nebri_data_dir(blocked);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find(" (os error "), std::string::npos) << refused.error();
  // The status call passes the folder's error on unchanged and does not report the pack as
  // missing.
  EXPECT_EQ(lsp_status_for_tool(blocked, "go").error(), refused.error());
}

TEST_F(LspPackFiles, ReadinessPerPack) {
  provide("which");
  // value() is used without a check, so the ids passed here must be known ones.
  auto ready = [&](const char* id) { return lsp_status_for_tool(app_, id).value().lsp_installed; };
  write_script(pack_dir("go") / "gopls", "");
  EXPECT_FALSE(ready("go")) << "no go tool in the pack or on the search path";
  write_script(bin_ / "go", "#!/bin/sh\n");
  EXPECT_TRUE(ready("go")) << "go on the search path";
  // The go on the search path is taken away again, so the next expectation rests on the pack's own
  // go tool.
  fs::remove(bin_ / "go");
  write_script(pack_dir("go") / "go/bin/go", "");
  EXPECT_TRUE(ready("go"));

  write_bytes(pack_dir("web") / "html-server.js", "");
  write_bytes(pack_dir("web") / "css-server.js", "");
  // The html and css scripts are not enough. The web pack becomes ready when the json script is
  // there too.
  EXPECT_FALSE(ready("web"));
  write_bytes(pack_dir("web") / "json-server.js", "");
  EXPECT_TRUE(ready("web"));

  // This pack's server script is present but no runtime is, which makes the two installed flags
  // differ in one status.
  write_bytes(pack_dir("python") / "server.js", "");
  auto python = lsp_status_for_tool(app_, "python").value();
  EXPECT_TRUE(python.lsp_installed) << "readiness never looks at the runtime";
  EXPECT_TRUE(python.node_required);
  EXPECT_FALSE(python.node_installed);
  EXPECT_EQ(json::dump_compact(to_json(python)),
            R"({"toolId":"python","lspInstalled":true,"nodeRequired":true,"nodeInstalled":false})");

  EXPECT_EQ(lsp_status_for_tool(app_, "Python").error(), "Unknown language support.");
}

TEST_F(LspPackFiles, JavaPackNeedsLauncherLinuxConfigAndRecentJava) {
  auto ready = [&] { return lsp_status_for_tool(app_, "java").value().lsp_installed; };
  fs::path java = pack_dir("java");
  write_bytes(java / "plugins/org.eclipse.equinox.launcher_1.jar", "");
  // This java reports its version on standard error, as java -version does, so the probe has to
  // read that stream.
  write_script(java / "jre/bin/java", "#!/bin/sh\necho 'openjdk version \"17.0.1\"' >&2\n");
  fs::create_directories(java / "config_win");
  EXPECT_FALSE(ready()) << "the Windows configuration does not count here";
  fs::create_directories(java / kJavaConfigFolder);
  // The pack's java 17 is final, even with java 21 on the search path.
  write_script(bin_ / "java", "#!/bin/sh\necho 'openjdk version \"21.0.2\"' >&2\n");
  EXPECT_FALSE(ready());
  // The same file in the pack now reports 21, and the launcher and configuration folder are
  // already in place, so the version alone decides the change.
  write_script(java / "jre/bin/java", "#!/bin/sh\necho 'openjdk version \"21.0.2\" 2024-01-16' >&2\n");
  EXPECT_TRUE(ready());
}

TEST(LspJavaVersion, MajorVersionAbove20) {
  // A leading 1. is the old numbering and the number after it counts, so 1.8.0_401 is 8 and 1.21
  // is 21. A bare "1" has no second number and fails. Several quotes, or a no-break space, may
  // stand before the number, but a letter may not, as in x21. 99999999999 does not fit in 32 bits
  // and counts as unsupported.
  const std::vector<std::pair<std::string, bool>> cases{
      {"openjdk version \"21.0.2\" 2024-01-16\nOpenJDK Runtime", true},
      {"java version \"1.8.0_401\"", false},
      {"openjdk version \"20.0.1\"", false},
      {"openjdk version \"22-ea\"", true},
      {"openjdk version \"1\"", false},
      {"version \"1.21\"", true},
      {"no digits here", false},
      {"openjdk \"\"\"25\"\"", true},
      {"openjdk\xc2\xa0" "23", true},
      {"openjdk x21", false},
      {"java 99999999999", false},
      {"", false},
  };
  for (const auto& [output, supported] : cases) EXPECT_EQ(java_version_supports_jdtls(output), supported) << output;
}

TEST_F(LspPackFiles, JavaProbeReadsStandardErrorAndGivesUpOnAHang) {
  write_script(root_ / "java21", "#!/bin/sh\necho 'openjdk version \"21.0.2\" 2024-01-16' >&2\n");
  EXPECT_TRUE(java_command_supports_jdtls((root_ / "java21").string()));
  write_script(root_ / "javaold", "#!/bin/sh\necho 'java version \"1.8.0_401\"'\n");
  EXPECT_FALSE(java_command_supports_jdtls((root_ / "javaold").string()));
  // A command that cannot be started answers false, the same as a java that is too old.
  EXPECT_FALSE(java_command_supports_jdtls((root_ / "missing").string()));
  // Endless output is read up to its limit and the probe still ends.
  write_script(root_ / "javaloud", "#!/bin/sh\necho 'version 21'\nexec yes\n");
  provide("yes");
  // yes never stops by itself, so the probe runs into its 300 ms limit and reports that the
  // program did not end, although a good version was printed first.
  EXPECT_FALSE(run_probe({(root_ / "javaloud").string()}, true, std::chrono::milliseconds(300)).ended);
}

class LspUnpack : public LspTest {};

TEST_F(LspUnpack, UnsafeEntriesAreSkippedAndModesLimited) {
  fs::path packs = make_fixture_packs(root_ / "packs");
  // The target lies one level below out, so an entry that climbs out of dest with .. would land in
  // out and turn up in the scan below.
  fs::path target = root_ / "out" / "dest";
  ASSERT_TRUE(unpack_zip(read_bytes(packs / "unsafe.zip"), target).ok());
  std::map<std::string, std::pair<std::string, mode_t>> found;
  for (const auto& entry : fs::recursive_directory_iterator(root_ / "out")) {
    // Folders are left out, so the comparison covers each file's path, content and mode but not
    // empty folders.
    if (entry.is_directory()) continue;
    found[fs::relative(entry.path(), root_ / "out").string()] = {read_bytes(entry.path()), mode_of(entry.path())};
  }
  // The link entry arrives as an ordinary file whose content is the link's target, so nothing
  // written later can follow it out of the folder. The setuid and group-write bits are gone: no
  // mode goes beyond 0755.
  const std::map<std::string, std::pair<std::string, mode_t>> expected{
      {"dest/inside.txt", {"inside", S_IFREG | 0644}},
      {"dest/x/y/z/deep.txt", {"deep", S_IFREG | 0644}},
      {"dest/link", {"/etc/passwd", S_IFREG | 0755}},
      {"dest/setuid.sh", {"#!/bin/sh\nexit 0\n", S_IFREG | 0755}},
      {"dest/group-writable.txt", {"gw", S_IFREG | 0755}},
      {"dest/dos.txt", {"dos", S_IFREG | 0644}},
      {"dest/folder/inner.txt", {"inner", S_IFREG | 0644}},
  };
  EXPECT_EQ(found, expected);
  // An entry with an absolute name must appear neither next to the target nor at the root of the
  // file system.
  EXPECT_FALSE(fs::exists(root_ / "absolute.txt"));
  EXPECT_FALSE(fs::exists("/absolute.txt"));
}

TEST(LspUnpackNames, EnclosedNames) {
  // Each .. takes away one folder, and a name is refused as soon as it goes above its start:
  // a/../b.txt goes 1, 0, 1 and stays inside, while a/../../x would reach -1. The string with the
  // zero byte needs its explicit length 3, as the literal alone would end after a. A backslash is
  // an ordinary character on Linux, so ..\x is just a file name.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
      {"a/b.txt", "a/b.txt"},
      {"a/../b.txt", "b.txt"},
      {"./a//b", "a/b"},
      {"../x", std::nullopt},
      {"a/../../x", std::nullopt},
      {"/etc/x", std::nullopt},
      {std::string("a\0b", 3), std::nullopt},
      {"..\\x", "..\\x"},
  };
  for (const auto& [name, expected] : cases) {
    auto got = enclosed_name(name);
    EXPECT_EQ(got ? std::optional<std::string>(got->string()) : std::nullopt, expected) << name;
  }
  // Without a mode in the archive the file gets 0644. Otherwise the mode is masked with 0755:
  // 0106777 loses its file type, setuid and setgid bits and the write bits of group and others,
  // giving 0755, while 0600 passes unchanged.
  EXPECT_EQ(unpacked_file_mode(std::nullopt), 0644u);
  EXPECT_EQ(unpacked_file_mode(0106777), 0755u);
  EXPECT_EQ(unpacked_file_mode(0100600), 0600u);
}

TEST_F(LspUnpack, DamagedArchiveIsAnError) {
  auto failed = unpack_zip("not a zip archive at all", root_ / "dest");
  ASSERT_FALSE(failed.ok());
  EXPECT_FALSE(failed.error().empty());
}

// Installs against the loopback server, with the fixture packs' digests.
class LspInstall : public LspTest {
 protected:
  // The order matters: the server needs root_ from the base fixture, and the site needs both the
  // server's address and the finished packs. server_ is an optional because it can be built no
  // earlier than here.
  void SetUp() override {
    LspTest::SetUp();
    packs_ = make_fixture_packs(root_ / "packs");
    server_.emplace(root_);
    site_ = fixture_site(server_->base_url(), packs_);
  }
  // Maps a request path to its route, each given as JSON text. The text is parsed before it goes
  // into the table, as it would otherwise be stored as a quoted string. A path without a route is
  // answered with 404.
  void serve(const std::map<std::string, std::string>& routes) {
    json::Json table = json::Json::object();
    for (const auto& [path, route] : routes) table[path] = json::Json::parse(route);
    server_->set_routes(table.dump());
  }
  std::string pack_route(const std::string& id) {
    return json::Json{{"file", (packs_ / ("nebri-lsp-" + id + ".zip")).string()}}.dump();
  }
  std::string runtime_route() { return json::Json{{"file", (packs_ / "nebri-node-linux-x64.zip").string()}}.dump(); }
  // The paths requested so far, oldest first, read from a log with one JSON object per line. The
  // log is not cleared between serve calls, so the counts in a test add up. Each call also checks
  // that no request named a user agent.
  std::vector<std::string> requested() {
    std::vector<std::string> paths;
    std::istringstream lines(server_->requests());
    for (std::string line; std::getline(lines, line);) {
      auto entry = json::Json::parse(line);
      EXPECT_TRUE(entry["userAgent"].is_null()) << line;
      paths.push_back(entry["path"].get<std::string>());
    }
    return paths;
  }
  static std::string pack_path(const std::string& id) { return "/editor/nebri-lsp-" + id + ".zip"; }
  static constexpr const char* kRuntime = "/editor/nebri-node-linux-x64.zip";

  fs::path packs_;
  std::optional<PackServer> server_;
  PackSite site_;
};

TEST_F(LspInstall, NodePackBringsTheRuntimeFirst) {
  serve({{pack_path("typescript"), pack_route("typescript")}, {kRuntime, runtime_route()}});
  auto status = install_lsp_pack(app_, site_, "typescript");
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_TRUE(status->lsp_installed);
  EXPECT_TRUE(status->node_installed);
  EXPECT_EQ(mode_of(data_dir() / "runtime/node/bin/node"), S_IFREG | 0755);
  // The runtime comes first, so a failure there stops the install before the pack is fetched.
  EXPECT_EQ(requested(), (std::vector<std::string>{kRuntime, pack_path("typescript")}));

  // Ready now: nothing more is fetched.
  ASSERT_TRUE(install_lsp_pack(app_, site_, "typescript").ok());
  EXPECT_EQ(requested().size(), 2u);
  // Another node pack shares the runtime.
  serve({{pack_path("yaml"), pack_route("yaml")}});
  ASSERT_TRUE(install_lsp_pack(app_, site_, "yaml")->lsp_installed);
  EXPECT_EQ(requested().back(), pack_path("yaml"));
  // One request more than before: the yaml pack came alone, as the runtime was already in place.
  EXPECT_EQ(requested().size(), 3u);
}

TEST_F(LspInstall, RuntimeFailureStopsTheInstall) {
  // The pack has a route but the runtime has none, so the 404 must come from the runtime and the
  // pack must not be asked for.
  serve({{pack_path("python"), pack_route("python")}});
  auto failed = install_lsp_pack(app_, site_, "python");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "Download failed: 404 Not Found");
  EXPECT_EQ(requested(), std::vector<std::string>{kRuntime});
  EXPECT_FALSE(fs::exists(pack_dir("python")));
}

TEST_F(LspInstall, ReadyNodePackWithoutRuntimeGetsTheRuntimeAlone) {
  // The server script alone makes this pack ready, and just the runtime is missing. The pack has
  // no route, so an attempt to fetch it again would fail the install.
  write_bytes(pack_dir("php") / "server.js", "");
  serve({{kRuntime, runtime_route()}});
  auto status = install_lsp_pack(app_, site_, "php");
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_TRUE(status->node_installed);
  EXPECT_EQ(requested(), std::vector<std::string>{kRuntime});
}

TEST_F(LspInstall, ReadyPackOpensNoConnection) {
  // This pack needs no node runtime, so a ready server file leaves nothing to fetch.
  write_script(pack_dir("cpp") / "bin/clangd", "");
  auto status = install_lsp_pack(app_, site_, "cpp");
  ASSERT_TRUE(status.ok());
  EXPECT_TRUE(status->lsp_installed);
  EXPECT_TRUE(requested().empty());
}

TEST_F(LspInstall, FailuresWriteNothing) {
  // A valid archive of another pack, served under the go pack's path. Its bytes are sound, so the
  // digest is what refuses it.
  std::string other = json::Json{{"file", (packs_ / "nebri-lsp-lua.zip").string()}}.dump();
  // Each row is a pack id, the route as JSON text and the expected error. An empty route stands
  // for no route at all. 2147483648 is 2^31 bytes, refused by the declared length. The redirect
  // leaves HTTP for another protocol, and the transfer library's own text is passed on.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases{
      {"go", "", "Download failed: 404 Not Found"},
      {"go", R"({"status":503})", "Download failed: 503 Service Unavailable"},
      {"go", other, "Downloaded file checksum did not match."},
      {"go", R"({"declare":2147483648})", "Downloaded file is too large."},
      {"go", json::Json{{"redirect", "ftp://127.0.0.1/x.zip"}}.dump(), "Unsupported protocol"},
  };
  for (const auto& [id, route, text] : cases) {
    if (route.empty()) serve({});
    else serve({{pack_path(id), route}});
    auto failed = install_lsp_pack(app_, site_, id);
    ASSERT_FALSE(failed.ok()) << route;
    EXPECT_EQ(failed.error(), text) << route;
    // The folder must not exist even as an empty one, since a failed download ends before anything
    // is unpacked.
    EXPECT_FALSE(fs::exists(pack_dir(id))) << route;
  }
}

TEST_F(LspInstall, DigestsCompareIgnoringCase) {
  site_.pack_digests["lua"] = sha256_hex(read_bytes(packs_ / "nebri-lsp-lua.zip"));
  serve({{pack_path("lua"), pack_route("lua")}});
  auto status = install_lsp_pack(app_, site_, "lua");
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_TRUE(status->lsp_installed);
  // The execute bits from the archive have to survive, or the server could not be started.
  EXPECT_EQ(mode_of(pack_dir("lua") / "bin/lua-language-server"), S_IFREG | 0755);
}

TEST_F(LspInstall, UnconfiguredSiteRefusesBeforeAnyRequest) {
  // Three ways to be unconfigured: nothing set, an address without pack digests, and an address of
  // nothing but blanks. Each gives the same error, so digests are as necessary as the address.
  for (PackSite site : {PackSite{}, PackSite{site_.base_url, {}, site_.runtime_digest},
                        PackSite{" \t", site_.pack_digests, site_.runtime_digest}}) {
    auto failed = install_lsp_pack(app_, site, "go");
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "LSP pack download URL is not configured yet.");
  }
  EXPECT_EQ(install_lsp_pack(app_, site_, "golang").error(), "Unknown language support.");
  EXPECT_TRUE(requested().empty());
}

TEST_F(LspInstall, StalledBodyEndsWithinItsTimeLimit) {
  serve({{pack_path("go"), R"({"stall":true})"}});
  DownloadLimits limits;
  // The shorter limit keeps the test quick. The server stalls, so without a limit on the body the
  // install would not return.
  limits.body_timeout = std::chrono::milliseconds(1500);
  auto failed = install_lsp_pack(app_, site_, "go", limits);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "Timeout was reached");
}

TEST_F(LspInstall, StreamedBodyOverTheLimitIsRefused) {
  serve({{pack_path("java"), pack_route("java")}});
  DownloadLimits limits;
  // 100 bytes is less than the fixture archive, so a small file can test the limit.
  limits.max_bytes = 100;
  EXPECT_EQ(install_lsp_pack(app_, site_, "java", limits).error(), "Downloaded file is too large.");
}

// Runs an install in a child process that a file-size limit of `cut` bytes
// ends while it writes (as a kill or a full disk would): its wait status.
int install_cut_short(const AppHandle& app, const PackSite& site, const std::string& id, rlim_t cut) {
  // The limits and the signal setting below belong to the child, so the test process can go on
  // writing files.
  pid_t child = ::fork();
  if (child == 0) {
    // The signal that ends the child would normally write a core file, which this prevents. Next,
    // the signal goes back to its default action, because a fork inherits an ignored one and the
    // write would then just fail with an error.
    rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::signal(SIGXFSZ, SIG_DFL);
    // A write that would take a file beyond cut bytes raises SIGXFSZ. With cut 0 the first byte
    // written to a file is enough.
    rlimit limit{cut, cut};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The child leaves through _exit, so it skips the exit handlers it inherited as a copy of the
    // test process. Status 0 or 1 here means that the limit never struck.
    auto status = install_lsp_pack(app, site, id);
    ::_exit(status ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The raw wait status is returned, so the caller must take it apart with WIFSIGNALED and
  // WTERMSIG.
  return status;
}

TEST_F(LspInstall, AnInstallCutShortIsNotReadyAndTheNextOneFetchesAgain) {
  serve({{pack_path("lua"), pack_route("lua")}, {pack_path("typescript"), pack_route("typescript")},
         {kRuntime, runtime_route()}});
  struct Case {
    std::string id;
    rlim_t cut;
    fs::path folder;  // the one being written when the limit struck
  };
  // With cut 0 nothing gets written, while 8 bytes leave a torn file, as the lua server script
  // alone is 17 bytes long. For typescript the runtime is written first, so the limit strikes
  // there and the pack folder is not reached.
  const Case cases[] = {
      {"lua", 0, pack_dir("lua")},
      {"lua", 8, pack_dir("lua")},  // over the leftover of the case before
      {"typescript", 0, data_dir() / "runtime/node"},
  };
  for (const auto& c : cases) {
    std::string name = c.id + " cut at " + std::to_string(c.cut);
    int ended = install_cut_short(app_, site_, c.id, c.cut);
    // Death by exactly this signal proves that the install was interrupted. A normal exit would
    // mean that it had finished or handled an error itself.
    ASSERT_TRUE(WIFSIGNALED(ended) && WTERMSIG(ended) == SIGXFSZ) << name << ": " << ended;
    auto status = lsp_status_for_tool(app_, c.id);
    ASSERT_TRUE(status.ok()) << name;
    EXPECT_FALSE(status->lsp_installed) << name;
    EXPECT_FALSE(status->node_installed) << name;
    EXPECT_FALSE(fs::exists(c.folder)) << name << ": only the partial folder was written";
    // The unfinished files lie in the partial folder, and readiness does not look there.
    EXPECT_TRUE(fs::exists(partial_folder(c.folder))) << name;
  }
  // One download for each interrupted install. The second lua run fetched the archive again
  // instead of using the leftover, and typescript got no further than the runtime.
  EXPECT_EQ(requested(), (std::vector<std::string>{pack_path("lua"), pack_path("lua"), kRuntime}));

  // A file of the user's in a pack folder that is not ready outlives the install.
  write_bytes(pack_dir("lua") / "notes.txt", "mine");
  for (const char* id : {"lua", "typescript"}) {
    auto status = install_lsp_pack(app_, site_, id);
    ASSERT_TRUE(status.ok()) << id << ": " << status.error();
    EXPECT_TRUE(status->lsp_installed) << id;
  }
  // The first three requests are the interrupted ones. After them lua is fetched once more, and
  // typescript fetches the runtime and then its pack.
  EXPECT_EQ(requested(), (std::vector<std::string>{pack_path("lua"), pack_path("lua"), kRuntime, pack_path("lua"),
                                                   kRuntime, pack_path("typescript")}));
  EXPECT_EQ(read_bytes(pack_dir("lua") / "bin/lua-language-server"), "#!/bin/sh\nexit 0\n");
  EXPECT_EQ(read_bytes(pack_dir("lua") / "notes.txt"), "mine");
  EXPECT_TRUE(lsp_status_for_tool(app_, "typescript")->node_installed);
  // A finished install leaves no partial folder, neither its own nor the one of the interrupted
  // run before it.
  for (const fs::path& folder : {pack_dir("lua"), pack_dir("typescript"), data_dir() / "runtime/node"}) {
    EXPECT_FALSE(fs::exists(partial_folder(folder))) << folder;
  }
}

TEST_F(LspInstall, AReinstallOverAnIncompletePackRewritesItsFilesAndKeepsTheRest) {
  // A pack written by an earlier program that stopped part-way: the server
  // file is there but empty, and a second file is missing.
  write_bytes(pack_dir("web") / "html-server.js", "");
  write_bytes(pack_dir("web") / "old/kept.txt", "old");
  // With a runtime already there the install has just the pack to fetch, and the route below
  // covers that alone.
  write_script(data_dir() / "runtime/node/bin/node", "");
  serve({{pack_path("web"), pack_route("web")}});
  auto status = install_lsp_pack(app_, site_, "web");
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_TRUE(status->lsp_installed);
  // The empty file is replaced by the archive's content, so a file that merely exists is not taken
  // as done.
  EXPECT_EQ(read_bytes(pack_dir("web") / "html-server.js"), "// pack server script\n");
  // The archive does not hold this file, so the install has to merge into the folder and not
  // replace it.
  EXPECT_EQ(read_bytes(pack_dir("web") / "old/kept.txt"), "old");
  EXPECT_FALSE(fs::exists(partial_folder(pack_dir("web"))));
}

TEST_F(LspInstall, UninstallKeepsTheRuntimeWhileANodePackIsReady) {
  // The two scripts make both node packs ready, so after one is removed the runtime still has a
  // user.
  write_bytes(pack_dir("typescript") / "server.js", "");
  write_bytes(pack_dir("python") / "server.js", "");
  write_script(data_dir() / "runtime/node/bin/node", "");
  write_script(pack_dir("go") / "gopls", "");

  auto go = uninstall_lsp_pack(app_, "go");
  ASSERT_TRUE(go.ok());
  EXPECT_FALSE(fs::exists(pack_dir("go")));
  // The go pack does not use node, and two packs that do are still ready, so the runtime stays.
  EXPECT_TRUE(fs::exists(data_dir() / "runtime/node"));

  auto python = uninstall_lsp_pack(app_, "python").value();
  EXPECT_FALSE(python.lsp_installed);
  EXPECT_TRUE(python.node_installed) << "typescript still needs it";

  // This was the last ready node pack, so the runtime folder goes with it.
  auto typescript = uninstall_lsp_pack(app_, "typescript").value();
  EXPECT_FALSE(typescript.node_installed);
  EXPECT_FALSE(fs::exists(data_dir() / "runtime/node"));

  // Removing a pack that was never installed succeeds, so a removal can be repeated. An unknown id
  // is still an error.
  auto never = uninstall_lsp_pack(app_, "lua");
  ASSERT_TRUE(never.ok());
  EXPECT_FALSE(never->lsp_installed);
  EXPECT_EQ(uninstall_lsp_pack(app_, "LUA").error(), "Unknown language support.");
}

}  // namespace
}  // namespace nebri::lsp
