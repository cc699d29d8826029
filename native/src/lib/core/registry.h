// The single native entry for the page's named commands.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/app_handle.h"
#include "lib/core/directory_search_state.h"
#include "lib/json_kinds.h"
#include "lib/result.h"

namespace nebri {

// Answers one call exactly once; may be called from any thread.
using CommandReply = std::function<void(Result<json::Json>)>;

// What the registry supplies to commands besides the page's arguments.
struct CommandContext {
  AppHandle app;
  DirectorySearchState* search_state = nullptr;
  // This process's command line (for the files of its own start).
  std::vector<std::string> process_args;
  // Runs blocking work away from the event loop.
  std::function<void(std::function<void()>)> run_blocking;
};

struct CommandCall {
  std::string name;
  json::Json args;
  std::string window_label;
};

// Matches the name against the program's commands, decodes the arguments and
// runs the handler. Returns false, without answering, when the name is not a
// command of the program.
bool command_registry(const CommandContext& context, CommandCall call, CommandReply reply);

// The text the shell answers for a name that no handler takes.
std::string command_not_found_text(std::string_view name);

// The names of every command, in table order.
const std::vector<std::string_view>& command_names();

}  // namespace nebri
