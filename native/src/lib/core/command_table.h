// What a command table is made of: the context handed to every command, the
// entries (name, mode, handler) and the helpers handlers answer with. Each
// subsystem contributes its own table; the program's composition joins them
// and hands the whole table to the registry.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/app_handle.h"
#include "lib/core/command_args.h"
#include "lib/core/directory_search_state.h"
#include "lib/core/early_answer.h"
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
  // The stored application state, read from the program's start for the
  // main window's first `saved_app_state`; null when nothing read it early.
  std::shared_ptr<EarlyAnswer> early_app_state;
};

// Synchronous: the handler runs inside the dispatch, on the event-loop thread.
// Asynchronous: the handler, decoding included, runs on the blocking pool.
// Dispatched: the handler runs inside the dispatch and hands its work to the
// pool itself with `queue_blocking`, for a step that must be taken before the
// work is queued (a search raises its window's counter there).
enum class CommandMode { Synchronous, Asynchronous, Dispatched };

using CommandHandler = std::function<void(const CommandContext&, const CommandArgs&,
                                          const std::string& window_label, const CommandReply&)>;

struct CommandEntry {
  std::string_view name;
  CommandMode mode;
  CommandHandler handler;
};

using CommandTable = std::vector<CommandEntry>;

// The registry's own commands: the process's start files and the file manager.
void add_shell_commands(CommandTable& table);
// The commands whose subsystem has no native handler in this build yet.
void add_pending_commands(CommandTable& table);

// Answers a reply from a handler's Result, turning the value into JSON.
template <class T, class ToJson>
void answer(const CommandReply& reply, Result<T> result, ToJson to_json) {
  if (!result) {
    reply(make_error(result.error()));
    return;
  }
  reply(to_json(result.value()));
}

// Runs `work` on the blocking pool (at once when there is none) and answers
// the call with its result; a throw becomes the call's error text.
void queue_blocking(const CommandContext& context, std::string_view name, CommandReply reply,
                    std::function<Result<json::Json>()> work);

inline void answer_status(const CommandReply& reply, const Status& status) {
  if (!status) reply(make_error(status.error()));
  else reply(json::Json(nullptr));
}

}  // namespace nebri

// Decodes one argument or answers its error and leaves the handler.
#define NEBRI_ARG(var, expr)                           \
  auto var##_decoded = (expr);                         \
  if (!var##_decoded) {                                \
    reply(::nebri::make_error(var##_decoded.error())); \
    return;                                            \
  }                                                    \
  auto var = std::move(var##_decoded).value()
