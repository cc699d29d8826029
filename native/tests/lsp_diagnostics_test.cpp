// Diagnostics checks against the scripted fake server and the real clangd:
// what the server receives, what the check answers, how long it takes, and
// that nothing of it is left running afterwards.
#include <gtest/gtest.h>

#include "lsp/diagnostics_session.h"
#include "lsp_test_support.h"

namespace nebri::lsp {
namespace {

using namespace testing;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Runs the diagnostics check on work/main.c with a fake server on the search path. install_fake
// puts the server and its scenario in place, check runs the call and compares descriptor and
// thread counts around it, and expect_group_gone follows the pid file the fake left.
class LspCheck : public LspTest {
 protected:
  void SetUp() override {
    LspTest::SetUp();
    provide("which");
    provide("python3");
    provide("sleep");
    // The document exists on disk with a missing semicolon, while check hands over its text
    // separately, so the two can differ.
    document_ = (root_ / "work" / "main.c").string();
    write_bytes(document_, "int main(void) { return 0 }\n");
  }

  // The Python fake on the search path as clangd.
  void install_fake(const std::string& scenario, const fs::path& folder) {
    // The folder has to exist before the copy. The scenario name lies next to the script as
    // scenario.txt, so one script can play every scenario.
    fs::create_directories(folder);
    fs::copy_file(kFixtures / "fake_server.py", folder / "clangd", fs::copy_options::overwrite_existing);
    // Without the execute bits the copy could not be started as a program.
    fs::permissions(folder / "clangd", fs::perms(0755));
    write_bytes(folder / "scenario.txt", scenario);
  }

  struct Checked {
    // Starts as an error, so a Checked that was never filled in cannot pass for a check that found
    // nothing.
    Result<std::vector<LspDiagnostic>> result = make_error("not run");
    milliseconds took{0};
  };
  Checked check(const std::string& text = "int main(void) { return 0 }\n") {
    // Both counts are taken before the call, so whatever the test process already had open does
    // not count against the check.
    std::size_t fds = open_descriptor_count();
    std::size_t threads = thread_count();
    auto start = Clock::now();
    Checked checked{run_lsp_diagnostics(app_, document_, text)};
    // The time is taken before the expectations below, so waiting for the threads to settle is not
    // charged to the check.
    checked.took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
    EXPECT_EQ(open_descriptor_count(), fds) << "descriptors left open";
    EXPECT_EQ(settled_thread_count(threads), threads) << "threads left running";
    return checked;
  }
  // After a check, every process of the fake's group ends.
  void expect_group_gone(const fs::path& folder) {
    // An empty file would make std::stol throw, so the assertion leaves this helper first. It does
    // not end the calling test, which goes on after the call.
    std::string pid = read_bytes(folder / "pid");
    ASSERT_FALSE(pid.empty());
    wait_for_group_gone(static_cast<pid_t>(std::stol(pid)));
  }

  std::string document_;
};

// Reduces findings to their message texts in the order given, so an expectation can be a plain
// list.
std::vector<std::string> messages(const std::vector<LspDiagnostic>& found) {
  std::vector<std::string> texts;
  for (const auto& d : found) texts.push_back(d.message);
  return texts;
}

TEST_F(LspCheck, ServerGetsTheFiveMessagesAndTheFirstPublicationAnswers) {
  install_fake("findings", bin_);
  // This text differs from the file on disk. The did-open message expected below carries it, which
  // shows that the server gets the caller's text and not the file's content.
  auto checked = check("int x;\n");
  ASSERT_TRUE(checked.result.ok()) << checked.result.error();
  ASSERT_EQ(checked.result->size(), 3u);
  EXPECT_EQ(json::dump_compact(to_json(checked.result->front())),
            R"({"startLine":0,"startCharacter":1,"endLine":0,"endCharacter":4,"severity":1,"code":"1002","message":"first","source":"fake"})");
  EXPECT_EQ(messages(*checked.result), (std::vector<std::string>{"first", "second", "third"}));
  expect_group_gone(bin_);

  std::string root = "file://" + (root_ / "work").string();
  std::string uri = root + "/main.c";
  // The opening three messages must arrive whole and in this order: initialize, initialized,
  // did-open. The root sent is the folder that holds the document.
  std::string all = frame_lsp_message(initialize_request(root).dump()) +
                    frame_lsp_message(initialized_notification().dump()) +
                    frame_lsp_message(did_open_notification(uri, "c", "int x;\n").dump());
  std::string opened_part = all;
  all += frame_lsp_message(shutdown_request().dump()) + frame_lsp_message(exit_notification().dump());
  std::string received = read_bytes(bin_ / "received.bin");
  // The server may be killed before it has read shutdown and exit.
  EXPECT_EQ(received.substr(0, opened_part.size()), opened_part);
  // Whatever arrived must be a prefix of the five messages. If received is longer than all, substr
  // returns all itself and the comparison fails, so extra bytes are caught as well.
  EXPECT_EQ(all.substr(0, received.size()), received);
}

// One row of the table below. A null error means the check must succeed with exactly these
// messages; otherwise the error text must match and messages is not looked at. The time range
// includes at_least and excludes below.
struct Scenario {
  const char* name;
  // The findings of a check that reached them, or the error of one that did not.
  std::vector<std::string> messages;
  const char* error;
  seconds at_least;
  seconds below;
};

// GoogleTest finds this by argument-dependent lookup and prints the scenario's name instead of the
// raw bytes of the struct.
void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

class LspCheckScenario : public LspCheck, public ::testing::WithParamInterface<Scenario> {};

TEST_P(LspCheckScenario, AnswersAndLeavesNothingBehind) {
  const Scenario& scenario = GetParam();
  install_fake(scenario.name, bin_);
  // 4 << 20 is 4,194,304 bytes, far more than a Linux pipe holds by default, so writing to a
  // server that never reads has to block. The name is wrapped in a std::string because == on two
  // char pointers would compare addresses.
  std::string text = std::string(scenario.name) == "never_reading" ? std::string(4 << 20, 'x') : "int x;\n";
  auto checked = check(text);
  if (scenario.error != nullptr) {
    ASSERT_FALSE(checked.result.ok()) << "answered " << checked.result->size() << " findings";
    EXPECT_EQ(checked.result.error(), scenario.error);
  } else {
    ASSERT_TRUE(checked.result.ok()) << checked.result.error();
    EXPECT_EQ(messages(*checked.result), scenario.messages);
  }
  // The lower bound shows that the check really waited before giving up, the upper one that it did
  // give up.
  EXPECT_GE(checked.took, scenario.at_least);
  EXPECT_LT(checked.took, scenario.below);
  expect_group_gone(bin_);
}

const std::vector<std::string> kThree{"first", "second", "third"};

// A server that stays silent or publishes nothing is given up after 8 seconds at the earliest,
// while one that floods or never reads takes at least 30, with 31 + 20 = 51 as the upper bound.
// The scenario names double as test names, so they must be unique and hold just letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Fake, LspCheckScenario,
    ::testing::Values(Scenario{"error_reply", kThree, nullptr, seconds(0), seconds(8)},
                      Scenario{"request_first", kThree, nullptr, seconds(0), seconds(8)},
                      // An empty publication is a check that found nothing.
                      Scenario{"empty_then_findings", {}, nullptr, seconds(0), seconds(8)},
                      Scenario{"other_document_first", {"in the header"}, nullptr, seconds(0), seconds(8)},
                      Scenario{"exit_after_initialize", {}, kEndedBeforeInitializeText, seconds(0), seconds(8)},
                      Scenario{"exit_after_reply", {}, kEndedBeforeFindingsText, seconds(0), seconds(8)},
                      Scenario{"no_publication", {}, kNoFindingsInTimeText, seconds(8), seconds(20)},
                      Scenario{"spaced_header", {}, kEndedBeforeInitializeText, seconds(0), seconds(8)},
                      Scenario{"huge_length", {}, kEndedBeforeInitializeText, seconds(0), seconds(8)},
                      Scenario{"long_header", {}, kEndedBeforeInitializeText, seconds(0), seconds(8)},
                      Scenario{"silent", {}, kNoInitializeAnswerText, seconds(8), seconds(20)},
                      Scenario{"child_holding_pipes", {}, kNoFindingsInTimeText, seconds(8), seconds(20)},
                      Scenario{"flood", {}, kNoInitializeAnswerText, seconds(30), seconds(31) + seconds(20)},
                      Scenario{"never_reading", {}, kNoAnswerInTimeText, seconds(30), seconds(31) + seconds(20)}),
    [](const auto& info) { return std::string(info.param.name); });

// Each step puts in place what the one before lacked, so the order of the calls matters: no server
// for the file type, then no clangd anywhere, then a clangd without execute permission.
TEST_F(LspCheck, FailuresBeforeTheSession) {
  EXPECT_EQ(run_lsp_diagnostics(app_, (root_ / "notes.txt").string(), "").error(),
            "No language server is configured for this file.");
  EXPECT_EQ(run_lsp_diagnostics(app_, document_, "").error(),
            "clangd: was not found on PATH. Install the language server first.");
  // A pack's server that cannot be run is started all the same, and fails.
  write_bytes(pack_dir("cpp") / "bin/clangd", "#!/bin/sh\n", fs::perms(0644));
  EXPECT_EQ(run_lsp_diagnostics(app_, document_, "").error(), "Permission denied (os error 13)");
  fs::create_directories(pack_dir("java") / "plugins");
  // With the launcher jar in the pack, the missing piece is java itself, and the error names java.
  write_bytes(pack_dir("java") / "plugins/org.eclipse.equinox.launcher_1.jar", "");
  EXPECT_EQ(run_lsp_diagnostics(app_, (root_ / "A.java").string(), "").error(),
            "java: was not found on PATH. Install the language server first.");
}

TEST_F(LspCheck, GoPackServerSeesItsToolFirstOnThePath) {
  install_fake("findings", pack_dir("go"));
  // The fake is always installed as clangd, but the go pack's server is looked up as gopls in the
  // pack folder.
  fs::rename(pack_dir("go") / "clangd", pack_dir("go") / "gopls");
  write_script(pack_dir("go") / "bin/go", "");
  std::string go_file = (root_ / "work" / "main.go").string();
  write_bytes(go_file, "package main\n");
  auto result = run_lsp_diagnostics(app_, go_file, "");
  ASSERT_TRUE(result.ok()) << result.error();
  auto seen = json::Json::parse(read_bytes(pack_dir("go") / "argv.json"));
  // The folder with the pack's go tool comes before the inherited search path, so the pack's tool
  // wins over another go.
  EXPECT_EQ(seen["path"], (pack_dir("go") / "bin").string() + ":" + bin_.string());
  EXPECT_EQ(seen["argv"], json::Json::array({(pack_dir("go") / "gopls").string()}));
}

TEST_F(LspCheck, NodePackServerRunsOnTheRuntime) {
  provide("node");
  std::string script = (root_ / "work" / "app.ts").string();
  write_bytes(script, "let x = 1\n");
  fs::create_directories(pack_dir("typescript"));
  fs::copy_file(kFixtures / "fake_server.js", pack_dir("typescript") / "server.js");
  // Stands in for the installed runtime and hands over to the real node on the search path.
  // Because of exec the process keeps its pid, so it is still the one the check started.
  write_script(data_dir() / "runtime/node/bin/node", "#!/bin/sh\nexec node \"$@\"\n");
  auto result = run_lsp_diagnostics(app_, script, "let x = 1\n");
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(messages(*result), std::vector<std::string>{"node: --stdio"});
  expect_group_gone(pack_dir("typescript"));
}

TEST(LspClangd, MissingSemicolonIsAnError) {
  // The real server is optional on a test machine, so its absence skips the test instead of
  // failing it.
  if (::access("/usr/bin/clangd", X_OK) != 0) GTEST_SKIP() << "clangd is not installed";
  std::string pattern = (fs::temp_directory_path() / "nebri-clangd-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern holds the real folder name afterwards.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  fs::path root = pattern;
  AppHandle app;
  app.data_home = root / "data";
  std::string file = (root / "broken.c").string();
  std::string text = "int main(void) {\n  return 0\n}\n";
  write_bytes(file, text);
  auto result = run_lsp_diagnostics(app, file, text);
  // The folder goes before the assertions, because a failing ASSERT returns at once and would
  // leave it behind.
  fs::remove_all(root);
  ASSERT_TRUE(result.ok()) << result.error();
  ASSERT_FALSE(result->empty());
  // Severity 1 is an error in the language server protocol. Below, just the quoted semicolon is
  // searched for, so the rest of clangd's wording may change.
  EXPECT_EQ(result->front().severity, 1u);
  EXPECT_NE(result->front().message.find("';'"), std::string::npos) << result->front().message;
}

}  // namespace
}  // namespace nebri::lsp
