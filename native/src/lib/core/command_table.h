// The table of the program's commands: name, mode and handler.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/core/command_args.h"
#include "lib/core/registry.h"

namespace nebri {

enum class CommandMode { Synchronous, Asynchronous };

using CommandHandler = std::function<void(const CommandContext&, const CommandArgs&,
                                          const std::string& window_label, const CommandReply&)>;

struct CommandEntry {
  std::string_view name;
  CommandMode mode;
  CommandHandler handler;
};

const std::vector<CommandEntry>& command_table();

// Pieces of the table, one per subsystem.
void add_shell_commands(std::vector<CommandEntry>& table);
void add_document_commands(std::vector<CommandEntry>& table);
void add_pending_commands(std::vector<CommandEntry>& table);

// Answers a reply from a handler's Result, turning the value into JSON.
template <class T, class ToJson>
void answer(const CommandReply& reply, Result<T> result, ToJson to_json) {
  if (!result) {
    reply(make_error(result.error()));
    return;
  }
  reply(to_json(result.value()));
}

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
