// The single native entry for the page's named commands. The registry knows
// no command of its own: it runs the table the program's composition hands it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/core/command_table.h"

namespace nebri {

struct CommandCall {
  std::string name;
  json::Json args;
  std::string window_label;
};

// Matches the name against the table, decodes the arguments and runs the
// handler. Returns false, without answering, when the name is not in the
// table. The table and the context must outlive every call.
bool command_registry(const CommandTable& table, const CommandContext& context, CommandCall call,
                      CommandReply reply);

// Runs the named command on the calling thread whatever its mode, for a
// caller that is already on a worker: handing it to the pool a second time
// would queue it behind the pool's own shutdown at quit and drop it there.
// Returns false, without answering, when the name is not in the table.
bool command_run_here(const CommandTable& table, const CommandContext& context, const CommandCall& call,
                      const CommandReply& reply);

// The mode of the named command; absent when the table has no such name.
std::optional<CommandMode> command_mode(const CommandTable& table, std::string_view name);

// The command name at the head of a call as the page's bridge writes it,
// {"id":N,"command":"NAME",...}, so that a call whose arguments are parsed
// on a worker is known before they are; absent for any other form.
std::optional<std::string> command_at_head(std::string_view message);

// The text the shell answers for a name that no handler takes.
std::string command_not_found_text(std::string_view name);

// The names of every command of the table, in table order.
std::vector<std::string_view> command_names(const CommandTable& table);

}  // namespace nebri
