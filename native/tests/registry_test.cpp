// The command registry: names, argument decoding and its error texts.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "lib/core/registry.h"
#include "lib/json_parse.h"
#include "program/commands.h"

namespace nebri {
namespace {

// What one call did. An empty reply means that the callback never ran, which is different from a
// reply that holds an error.
struct Outcome {
  bool handled = false;
  std::optional<Result<json::Json>> reply;
  bool on_worker = false;  // the work was handed to the blocking pool
};

// Runs one command against the program's real table, with a home folder that does not exist so
// that no user files are touched. The arguments must be valid JSON, since the parsed value is
// taken without a check. The search state is static and therefore shared by all calls made through
// here; a test that needs fresh counters has to build its own context.
Outcome call(const std::string& name, const std::string& args_json, const std::string& label = "main") {
  static DirectorySearchState state;
  CommandContext context;
  context.app.home = "/nonexistent-home-for-tests";
  context.app.config_home = "/nonexistent-home-for-tests/.config";
  context.search_state = &state;
  context.process_args = {"nebri"};
  Outcome outcome;
  // Runs the work at once on the calling thread. The callbacks hold references to the local
  // outcome, so the work and its reply must be finished before this function returns.
  context.run_blocking = [&outcome](std::function<void()> work) {
    outcome.on_worker = true;
    work();
  };
  outcome.handled = command_registry(program::program_commands(), context, {name, json::parse_json(args_json).value(), label},
                                     [&](Result<json::Json> result) { outcome.reply.emplace(std::move(result)); });
  return outcome;
}

// Turns every outcome into one string, so a table can compare plain text. Results that are not
// errors stand in angle brackets, which keeps them apart from real error texts and makes a
// mismatch readable.
std::string error_of(const std::string& name, const std::string& args_json) {
  auto outcome = call(name, args_json);
  if (!outcome.handled) return "<not handled>";
  if (!outcome.reply) return "<no reply>";
  if (outcome.reply->ok()) return "<ok " + json::dump_compact(outcome.reply->value()) + ">";
  return outcome.reply->error();
}

TEST(Registry, KnowsExactlyTheProgramsCommands) {
  const std::set<std::string_view> expected{
      "initial_file_paths", "reveal_in_explorer", "path_kind", "read_file_text", "write_file_text",
      "file_byte_length", "file_fingerprint", "create_file", "create_folder", "rename_path", "delete_path",
      "choose_save_path", "saved_app_state", "save_workspace_state", "save_window_geometry",
      "save_open_file_session", "stage_session_text_part", "save_open_file_session_view_state", "directory_children",
      "directory_children_start", "directory_children_part", "search_directory_entries", "cancel_directory_search", "read_shared_editor_settings",
      "write_shared_editor_settings", "installed_font_families", "distribution_status", "launch_web_edition",
      "open_installed_apps_settings", "lsp_tool_status", "lsp_pack_status", "install_lsp_pack",
      "uninstall_lsp_pack", "lsp_diagnostics", "open_markdown_web_link", "fetch_markdown_image",
      "check_app_update", "open_app_update_page", "open_latest_version_page", "check_contact_access",
      "send_contact_message"};
  const auto names = command_names(program::program_commands());
  // The size is checked on the list itself, because the set below would hide a name that was
  // registered twice. A new command needs both its name in the set and a higher count here.
  EXPECT_EQ(names.size(), 41u);
  EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()), expected);
}

TEST(Registry, CommandAtTheHeadOfACall) {
  struct Case {
    const char* message;
    std::optional<std::string> command;
  };
  // The name is found only when the message begins exactly with an id made of digits followed by
  // the command; args may be absent. Swapped keys, a leading space, an empty or unterminated name
  // and an escape inside the name all give nothing, even where the message is valid JSON.
  const Case cases[] = {
      {R"({"id":12,"command":"save_open_file_session","args":{}})", "save_open_file_session"},
      {R"({"id":1,"command":"shell:window_show"})", "shell:window_show"},
      {R"({"command":"save_open_file_session","id":1})", std::nullopt},
      {R"({"id":,"command":"a"})", std::nullopt},
      {R"({"id":1,"command":""})", std::nullopt},
      {R"({"id":1,"command":"a\u0062"})", std::nullopt},
      {R"({"id":1,"command":"a)", std::nullopt},
      {R"( {"id":1,"command":"a"})", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(command_at_head(c.message), c.command) << c.message;
}

TEST(Registry, UnknownNamesAreNotHandled) {
  // Names are compared exactly: a different case, a trailing space or a mere prefix does not
  // match. The registry then neither runs nor answers anything, so telling the page is up to its
  // caller, which has the text below for that and gets the name back as it was written.
  for (const char* name : {"READ_FILE_TEXT", "read_file_text ", "read_file", "", "shell:window|close"}) {
    auto outcome = call(name, "{}");
    EXPECT_FALSE(outcome.handled) << name;
    EXPECT_FALSE(outcome.reply.has_value()) << name;
  }
  EXPECT_EQ(command_not_found_text("Read_file_text"), "Command Read_file_text not found");
}

// One row of the table below: a command, its arguments as JSON text and the whole error expected.
struct ArgumentCase {
  const char* command;
  const char* args;
  const char* error;
};

// GoogleTest finds this through the argument's type, so it must stay in the same namespace as
// ArgumentCase. Without it a failing row would be printed as raw bytes instead of its command and
// arguments.
void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.command << " " << c.args; }

class ArgumentErrors : public testing::TestWithParam<ArgumentCase> {};

// Exact equality is intended: the wording, the backquotes and the name of the argument are all
// part of what is checked.
TEST_P(ArgumentErrors, AnswerTheExactText) {
  const auto& c = GetParam();
  EXPECT_EQ(error_of(c.command, c.args), c.error) << c.command << " " << c.args;
}

// The rows go from missing keys through wrong types to numbers out of range. 4294967296 is one
// more than a u32 holds and 2147483648 one more than an i32 holds; 1.0 is refused because its type
// is floating point, whatever its value. An array given as the arguments counts as having no keys.
// With two bad arguments, as in the row with width -1 and x "a", only the width is reported. The
// last rows decode well and show the command's own error, which also proves that their undeclared
// keys are ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, ArgumentErrors,
    testing::Values(
        ArgumentCase{"read_file_text", "{}",
                     "invalid args `path` for command `read_file_text`: command read_file_text missing required key path"},
        ArgumentCase{"read_file_text", R"({"path":null})",
                     "invalid args `path` for command `read_file_text`: invalid type: null, expected a string"},
        ArgumentCase{"read_file_text", R"({"path":5})",
                     "invalid args `path` for command `read_file_text`: invalid type: integer `5`, expected a string"},
        ArgumentCase{"read_file_text", R"({"path":true})",
                     "invalid args `path` for command `read_file_text`: invalid type: boolean `true`, expected a string"},
        ArgumentCase{"read_file_text", R"({"path":["a"]})",
                     "invalid args `path` for command `read_file_text`: invalid type: sequence, expected a string"},
        ArgumentCase{"read_file_text", R"({"path":{"a":1}})",
                     "invalid args `path` for command `read_file_text`: invalid type: map, expected a string"},
        ArgumentCase{"read_file_text", R"({"path":"/tmp/x","maxBytes":-1})",
                     "invalid args `maxBytes` for command `read_file_text`: invalid value: integer `-1`, expected u64"},
        ArgumentCase{"read_file_text", "[]",
                     "invalid args `path` for command `read_file_text`: command read_file_text missing required key path"},
        ArgumentCase{"write_file_text", R"({"path":"/tmp/x"})",
                     "invalid args `contents` for command `write_file_text`: command write_file_text missing required key contents"},
        ArgumentCase{"save_window_geometry", R"({"width":-1,"height":1,"x":0,"y":0,"maximized":false})",
                     "invalid args `width` for command `save_window_geometry`: invalid value: integer `-1`, expected u32"},
        ArgumentCase{"save_window_geometry", R"({"width":1.5,"height":1,"x":0,"y":0,"maximized":false})",
                     "invalid args `width` for command `save_window_geometry`: invalid type: floating point `1.5`, expected u32"},
        ArgumentCase{"save_window_geometry", R"({"width":1.0,"height":1,"x":0,"y":0,"maximized":false})",
                     "invalid args `width` for command `save_window_geometry`: invalid type: floating point `1.0`, expected u32"},
        // "-0" is refused as the stored-file reader refuses it.
        ArgumentCase{"save_window_geometry", R"({"width":-0,"height":1,"x":0,"y":0,"maximized":false})",
                     "invalid args `width` for command `save_window_geometry`: invalid type: floating point `-0.0`, expected u32"},
        ArgumentCase{"save_window_geometry", R"({"width":4294967296,"height":1,"x":0,"y":0,"maximized":false})",
                     "invalid args `width` for command `save_window_geometry`: invalid value: integer `4294967296`, expected u32"},
        ArgumentCase{"save_window_geometry", R"({"width":-1,"height":1,"x":"a","y":0,"maximized":false})",
                     "invalid args `width` for command `save_window_geometry`: invalid value: integer `-1`, expected u32"},
        ArgumentCase{"save_window_geometry", R"({"width":1,"height":1,"x":2147483648,"y":0,"maximized":false})",
                     "invalid args `x` for command `save_window_geometry`: invalid value: integer `2147483648`, expected i32"},
        ArgumentCase{"save_window_geometry", R"({"width":1,"height":1,"x":0,"y":0,"maximized":null})",
                     "invalid args `maximized` for command `save_window_geometry`: invalid type: null, expected a boolean"},
        ArgumentCase{"save_workspace_state", R"({"workspacePath":3,"sidebarWidth":200})",
                     "invalid args `workspacePath` for command `save_workspace_state`: invalid type: integer `3`, expected a string"},
        ArgumentCase{"save_open_file_session", R"({"paths":null})",
                     "invalid args `paths` for command `save_open_file_session`: invalid type: null, expected a sequence"},
        ArgumentCase{"save_open_file_session", R"({"paths":["a",1]})",
                     "invalid args `paths` for command `save_open_file_session`: invalid type: integer `1`, expected a string"},
        ArgumentCase{"cancel_directory_search", R"({"requestId":-5})",
                     "invalid args `requestId` for command `cancel_directory_search`: invalid value: integer `-5`, expected u64"},
        ArgumentCase{"write_shared_editor_settings", R"({"sourceChannel":"web","settings":{"a":1}})",
                     "invalid args `settings` for command `write_shared_editor_settings`: invalid type: integer `1`, expected a string"},
        ArgumentCase{"write_shared_editor_settings", R"({"sourceChannel":"web","settings":[]})",
                     "invalid args `settings` for command `write_shared_editor_settings`: invalid type: sequence, expected a map"},
        ArgumentCase{"choose_save_path", "{}",
                     "invalid args `defaultPath` for command `choose_save_path`: command choose_save_path missing required key defaultPath"},
        ArgumentCase{"choose_save_path", R"({"defaultPath":"/tmp/a.txt"})", "This save dialog is only used on Windows."},
        ArgumentCase{"launch_web_edition", R"({"anything":[1,2]})", "The website edition is not installed."},
        ArgumentCase{"launch_web_edition", "[]", "The website edition is not installed."},
        ArgumentCase{"open_installed_apps_settings", R"({"x":1})",
                     "Installed Apps settings are only available on Windows."},
        ArgumentCase{"lsp_diagnostics", R"({"path":"/","text":""})", "Path is not a file."},
        ArgumentCase{"lsp_diagnostics", R"({"path":"/no/such/file","text":""})", "Path is not a file."},
        ArgumentCase{"reveal_in_explorer", R"({"path":"/no/such/path"})", "Path does not exist."}));

// A file of any size is read and answered away from the windows' loop.
TEST(Registry, ReadFileTextRunsOnAWorker) {
  auto outcome = call("read_file_text", R"({"path":"/no/such/file"})");
  ASSERT_TRUE(outcome.reply.has_value());
  EXPECT_TRUE(outcome.on_worker);
  // The contrast matters: a cheap query is answered on the calling thread and never goes to the
  // pool.
  EXPECT_FALSE(call("file_byte_length", R"({"path":"/no/such/file"})").on_worker);
}

// The bridge parses a worker command's arguments on the worker and then runs
// it there: it must not be queued again (at quit the pool no longer takes it).
TEST(Registry, RunHereNeverHandsTheCommandToThePool) {
  static DirectorySearchState state;
  CommandContext context;
  context.app.home = "/nonexistent-home-for-tests";
  context.app.config_home = "/nonexistent-home-for-tests/.config";
  context.search_state = &state;
  int queued = 0;
  // Counts the work and drops it, so a command that was queued after all would show up twice, in
  // the count and as a missing reply.
  context.run_blocking = [&queued](std::function<void()>) { ++queued; };
  std::optional<Result<json::Json>> reply;
  auto answer = [&](Result<json::Json> result) { reply.emplace(std::move(result)); };
  // The result says whether the name is known, not whether the command succeeded: here it is true
  // although the reply is an error about the path.
  EXPECT_TRUE(command_run_here(program::program_commands(), context,
                               {"read_file_text", json::parse_json(R"({"path":"/no/such/file"})").value(), "main"}, answer));
  EXPECT_EQ(queued, 0);
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->error(), "Path is not a file.");
  // An unknown name is turned down by the name alone, so the null arguments do not matter.
  EXPECT_FALSE(command_run_here(program::program_commands(), context, {"no_such_command", json::Json(), "main"}, answer));
}

TEST(Registry, UndeclaredAndSuppliedKeysDoNotChangeTheCall) {
  // A page key named like a supplied value is ignored like any other.
  EXPECT_EQ(error_of("initial_file_paths", R"({"app":1,"window":"x","state":null})"), "<ok []>");
  // The null reply means success without a value. This also raises the main window's counter to 7
  // in the state shared by call, so later tests must not expect that one to be zero.
  EXPECT_EQ(error_of("cancel_directory_search", R"({"requestId":7,"extra":true})"), "<ok null>");
}

TEST(Registry, CancelRaisesTheCallersCounterOnly) {
  // A state of its own, so the counters start at zero whatever other tests have cancelled.
  DirectorySearchState state;
  CommandContext context;
  context.search_state = &state;
  // No pool is set in this context, so the command has to do its work on the calling thread;
  // calling the empty function would throw. The reply is ignored because only the counters matter
  // here.
  auto run = [&](const char* label, std::uint64_t id) {
    command_registry(program::program_commands(), context, {"cancel_directory_search", json::Json{{"requestId", id}}, label}, [](auto) {});
  };
  run("main", 9);
  run("main", 4);  // never lowers
  run("detached-1", 2);
  // Each label has a counter that holds the highest id it was given: 9 then 4 leaves 9 for main.
  // The 2 of detached-1 is lower than that and still counts, because windows do not share a
  // counter, and a label that never cancelled reads 0.
  EXPECT_EQ(state.generation_for("main")->load(), 9u);
  EXPECT_EQ(state.generation_for("detached-1")->load(), 2u);
  EXPECT_EQ(state.generation_for("detached-2")->load(), 0u);
}

}  // namespace
}  // namespace nebri
