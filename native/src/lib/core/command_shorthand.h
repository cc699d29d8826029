// Short names for writing a subsystem's command table: the handler's
// parameter types and an entry of each common mode. A table's source file
// takes them with `using namespace command_shorthand;`.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "lib/core/command_table.h"

namespace nebri::command_shorthand {

using Ctx = const CommandContext&;
using Args = const CommandArgs&;
using Label = const std::string&;
using Reply = const CommandReply&;

// An entry whose handler runs inside the dispatch, on the event-loop thread.
inline CommandEntry sync(std::string_view name, CommandHandler handler) {
  return {name, CommandMode::Synchronous, std::move(handler)};
}

// An entry whose handler, decoding included, runs on the blocking pool.
inline CommandEntry on_worker(std::string_view name, CommandHandler handler) {
  return {name, CommandMode::Asynchronous, std::move(handler)};
}

}  // namespace nebri::command_shorthand
