// The language-server commands through the registry: nebri-invoke with a
// search path and data folder per case, and the worker-pool dispatch.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "lib/core/registry.h"
#include "lsp/command_table.h"
#include "lsp/probes.h"
#include "lsp_test_support.h"
#include "test_paths.h"

namespace nebri::lsp {
namespace {

using namespace testing;

// Points the process's own environment at the test's folders, which the programs it starts then
// inherit. TearDown clears the variable before the base class cleans up, so the next test does not
// see this data folder.
class LspCommands : public LspTest {
 protected:
  void SetUp() override {
    LspTest::SetUp();
    provide("which");
    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("XDG_DATA_HOME");
    LspTest::TearDown();
  }
  // nebri-invoke's output line, with this test's PATH and data folder.
  std::string invoke(const std::string& command, const std::string& args) {
    ChildOptions options;
    options.stdout_stream = ChildStream::Pipe;
    auto child = ChildProcess::start({nebri::test_paths::invoke_binary(), command, args}, options);
    EXPECT_TRUE(child.ok());
    // EXPECT_TRUE records the failure but does not leave the function, and ASSERT_TRUE cannot be
    // used where a value is returned, so this guard keeps the code below from using a child that
    // never started.
    if (!child) return "";
    std::string output;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(child->output().get(), buffer, sizeof buffer)) > 0) output.append(buffer, got);
    // Comes after the read loop has reached the end of the output, so the child cannot be stuck on
    // a full pipe. The wait itself has no time limit.
    child->wait_until(Clock::time_point::max());
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
  }
};

TEST_F(LspCommands, ToolStatusProbesTheSearchPath) {
  // Only one of the three web servers exists, and that is enough for "available". The
  // rust-analyzer script is on the path but exits with 3, so being found does not suffice: the
  // probe must also succeed.
  write_script(bin_ / "vscode-css-language-server", "#!/bin/sh\n");
  write_script(bin_ / "rust-analyzer", "#!/bin/sh\nexit 3\n");
  const std::vector<std::pair<std::string, std::string>> cases{
      {"web", R"({"toolId":"web","available":true,"commands":["vscode-html-language-server","vscode-css-language-server","vscode-json-language-server"]})"},
      {"rust", R"({"toolId":"rust","available":false,"commands":["rust-analyzer"]})"},
      {"cpp", R"({"toolId":"cpp","available":false,"commands":["clangd"]})"},
      {"Python", R"({"toolId":"Python","available":false,"commands":[]})"},
      {" python", R"({"toolId":" python","available":false,"commands":[]})"},
      {"ts", R"({"toolId":"ts","available":false,"commands":[]})"},
  };
  // Ids are matched exactly. "Python", " python" and "ts" come back unchanged with no commands,
  // and the reply is still a normal one, not an error.
  for (const auto& [id, reply] : cases) {
    EXPECT_EQ(invoke("lsp_tool_status", json::Json{{"toolId", id}}.dump()), reply) << id;
  }
  // The same script now exits with 0, and only that turns the answer to true.
  write_script(bin_ / "rust-analyzer", "#!/bin/sh\nexit 0\n");
  EXPECT_EQ(invoke("lsp_tool_status", R"({"toolId":"rust"})"),
            R"({"toolId":"rust","available":true,"commands":["rust-analyzer"]})");
}

TEST_F(LspCommands, AHangingProbeCountsAsMissing) {
  // The script needs sleep on the search path. Without it the script would end at once with an
  // error, and the false below would say nothing about a hanging probe.
  provide("sleep");
  write_script(bin_ / "rust-analyzer", "#!/bin/sh\nsleep 60\n");
  auto start = Clock::now();
  EXPECT_FALSE(command_is_usable("rust-analyzer"));
  // The script sleeps for 60 seconds, so an answer within 30 can only come from a time limit and
  // not from the script's own end.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
}

TEST_F(LspCommands, PackCommandsThroughNebriInvoke) {
  // Unlike lsp_tool_status, the pack commands refuse an unknown id, and the refusal is plain text
  // instead of a JSON object.
  EXPECT_EQ(invoke("lsp_pack_status", R"({"toolId":"Python"})"), "Unknown language support.");
  EXPECT_EQ(invoke("lsp_pack_status", R"({"toolId":"yaml"})"),
            R"({"toolId":"yaml","lspInstalled":false,"nodeRequired":true,"nodeInstalled":false})");
  // Two empty files in the expected places are enough for the pack and its runtime to count as
  // installed.
  write_bytes(pack_dir("yaml") / "server.js", "");
  write_script(data_dir() / "runtime/node/bin/node", "");
  EXPECT_EQ(invoke("install_lsp_pack", R"({"toolId":"yaml"})"),
            R"({"toolId":"yaml","lspInstalled":true,"nodeRequired":true,"nodeInstalled":true})");
  // With yaml, the only pack present, the shared node runtime goes too: the reply says so and the
  // check below confirms it on disk.
  EXPECT_EQ(invoke("uninstall_lsp_pack", R"({"toolId":"yaml"})"),
            R"({"toolId":"yaml","lspInstalled":false,"nodeRequired":true,"nodeInstalled":false})");
  EXPECT_FALSE(fs::exists(data_dir() / "runtime/node"));
  EXPECT_EQ(invoke("install_lsp_pack", R"({"toolId":7})"),
            "invalid args `toolId` for command `install_lsp_pack`: invalid type: integer `7`, expected a string");
}

TEST_F(LspCommands, DiagnosticsThroughNebriInvoke) {
  provide("python3");
  // A Python script stands in for clangd under its name, so python3 must be on the search path as
  // well. The scenario file is placed beside the copy.
  fs::copy_file(kFixtures / "fake_server.py", bin_ / "clangd");
  fs::permissions(bin_ / "clangd", fs::perms(0755));
  write_bytes(bin_ / "scenario.txt", "findings");
  fs::path file = root_ / "a.c";
  write_bytes(file, "");
  std::string reply = invoke("lsp_diagnostics", json::Json{{"path", file.string()}, {"text", "x"}}.dump());
  auto list = json::Json::parse(reply);
  ASSERT_EQ(list.size(), 3u) << reply;
  // Comparing the dumped text fixes the order of the fields as well as their values, and shows
  // that an absent source is written as null.
  EXPECT_EQ(list[1].dump(),
            R"({"startLine":1,"startCharacter":1,"endLine":1,"endCharacter":4,"severity":2,"code":"E2","message":"second","source":null})");
  EXPECT_EQ(invoke("lsp_diagnostics", json::Json{{"path", root_.string()}, {"text", ""}}.dump()),
            "Path is not a file.");
  // The source file still exists here, so the error can only be about the missing server.
  fs::remove(bin_ / "clangd");
  EXPECT_EQ(invoke("lsp_diagnostics", json::Json{{"path", file.string()}, {"text", ""}}.dump()),
            "clangd: was not found on PATH. Install the language server first.");
}

// The dispatch hands an install to the worker pool and returns while the
// download is still held back by the server.
TEST_F(LspCommands, DispatchReturnsBeforeTheDownloadEnds) {
  fs::path packs = make_fixture_packs(root_ / "packs");
  PackServer server(root_);
  PackSite site = fixture_site(server.base_url(), packs);
  // The gate file does not exist yet; the route names it so that the archive's download stays open
  // until the test creates it.
  fs::path gate = root_ / "gate";
  server.set_routes(json::Json{{"/editor/nebri-lsp-cpp.zip",
                                {{"trickle", (packs / "nebri-lsp-cpp.zip").string()}, {"gate", gate.string()}}}}
                        .dump());
  CommandTable table;
  add_lsp_commands(table, site);
  CommandContext context;
  context.app = app_;
  std::vector<std::thread> workers;
  // Stands in for the worker pool with one thread per piece of work, kept in `workers` so that
  // they can be joined at the end.
  context.run_blocking = [&](std::function<void()> work) { workers.emplace_back(std::move(work)); };

  std::mutex mutex;
  std::condition_variable answered;
  std::optional<Result<json::Json>> reply;
  ASSERT_TRUE(command_registry(table, context, {"install_lsp_pack", json::Json{{"toolId", "cpp"}}, "main"},
                               [&](Result<json::Json> result) {
                                 // The answer arrives on a worker thread, so `reply` is written
                                 // and read only under the mutex.
                                 std::lock_guard lock(mutex);
                                 reply.emplace(std::move(result));
                                 answered.notify_all();
                               }));
  {
    std::lock_guard lock(mutex);
    EXPECT_FALSE(reply.has_value()) << "answered before the download could end";
  }
  // Creating the gate lets the download finish. It must come after the check above, or an early
  // answer would prove nothing.
  write_bytes(gate, "");
  std::unique_lock lock(mutex);
  // The predicate covers an answer that came before this wait began, whose notification would
  // otherwise be missed.
  answered.wait(lock, [&] { return reply.has_value(); });
  ASSERT_TRUE(reply->ok()) << reply->error();
  EXPECT_EQ(reply->value()["lspInstalled"], true);
  lock.unlock();
  // A std::thread destroyed while still joinable ends the program, and the work uses locals of
  // this test, so each worker is joined before they go away.
  for (auto& worker : workers) worker.join();
}

}  // namespace
}  // namespace nebri::lsp
