/*
 * Looks a command up by name and runs its handler, in the calling thread or on the blocking pool
 * as the entry's mode says. Handlers run inside a guard that turns a throw into an error reply. An
 * unknown name makes the dispatch functions return false without using the reply, which leaves the
 * answer to the caller.
 */
#include "lib/core/registry.h"

#include <exception>

namespace nebri {

std::string command_not_found_text(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

std::vector<std::string_view> command_names(const CommandTable& table) {
  std::vector<std::string_view> names;
  for (const auto& entry : table) names.push_back(entry.name);
  return names;
}

namespace {

// The result points into the table, so it holds only while the table is not changed; with
// duplicate names the first entry wins.
const CommandEntry* find_command(const CommandTable& table, std::string_view name) {
  // The length picks the few candidates; only those are compared whole.
  for (const auto& entry : table) {
    if (entry.name.size() == name.size() && entry.name == name) return &entry;
  }
  return nullptr;
}

// Runs a step so that nothing it throws escapes: a throw becomes the call's
// error text.
template <class Step>
void guarded(std::string_view name, const CommandReply& reply, Step step) {
  try {
    step();
  } catch (const std::exception& error) {
    reply(make_error(std::string("Command ") + std::string(name) + " failed: " + error.what()));
  } catch (...) {
    reply(make_error(std::string("Command ") + std::string(name) + " failed."));
  }
}

void run_guarded(const CommandEntry& entry, const CommandContext& context, const CommandCall& call,
                 const CommandReply& reply) {
  guarded(entry.name, reply, [&] {
    // Built inside the guard, so a throw while setting up the arguments is answered as well.
    CommandArgs args(std::string(entry.name), call.args);
    entry.handler(context, args, call.window_label, reply);
  });
}

}  // namespace

void queue_blocking(const CommandContext& context, std::string_view name, CommandReply reply,
                    std::function<Result<json::Json>()> work) {
  // The reply and the work move into the task, but the name is only a view: its characters must
  // live until the task has run.
  auto task = [name, reply = std::move(reply), work = std::move(work)]() {
    guarded(name, reply, [&] { reply(work()); });
  };
  if (context.run_blocking) {
    context.run_blocking(std::move(task));
  } else {
    task();
  }
}

std::optional<CommandMode> command_mode(const CommandTable& table, std::string_view name) {
  const CommandEntry* entry = find_command(table, name);
  if (entry == nullptr) return std::nullopt;
  return entry->mode;
}

// Reads the command's name from the raw message without parsing the JSON:
// {"id":12,"command":"open_file" gives open_file. The match is exact, so a space after a colon or
// another key order gives nothing.
std::optional<std::string> command_at_head(std::string_view message) {
  constexpr std::string_view kId = R"({"id":)";
  constexpr std::string_view kCommand = R"(,"command":")";
  if (!message.starts_with(kId)) return std::nullopt;
  std::size_t at = kId.size();
  std::size_t digits = at;
  while (digits < message.size() && message[digits] >= '0' && message[digits] <= '9') ++digits;
  if (digits == at || message.substr(digits, kCommand.size()) != kCommand) return std::nullopt;
  at = digits + kCommand.size();
  std::size_t end = at;
  // Command names are plain ASCII; anything else is left to the full parse.
  auto plain = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' || c == '-'; };
  while (end < message.size() && plain(message[end])) ++end;
  // The closing quote must follow the name directly; an empty name, an escape or a message that is
  // cut short gives nothing.
  if (end == at || end >= message.size() || message[end] != '"') return std::nullopt;
  return std::string(message.substr(at, end - at));
}

bool command_registry(const CommandTable& table, const CommandContext& context, CommandCall call,
                      CommandReply reply) {
  const CommandEntry* entry = find_command(table, call.name);
  if (entry == nullptr) return false;
  // Synchronous and Dispatched entries run right here, and so does an Asynchronous one when there
  // is no pool.
  if (entry->mode != CommandMode::Asynchronous || !context.run_blocking) {
    run_guarded(*entry, context, call, reply);
    return true;
  }
  // The task decodes, works and answers on a worker thread; the table and
  // the context outlive every call, so the entry and the context are
  // captured by reference.
  context.run_blocking([entry, &context, call = std::move(call), reply = std::move(reply)]() {
    run_guarded(*entry, context, call, reply);
  });
  return true;
}

// Ignores the entry's mode: even an Asynchronous handler runs in the calling thread and holds it
// until it returns.
bool command_run_here(const CommandTable& table, const CommandContext& context, const CommandCall& call,
                      const CommandReply& reply) {
  const CommandEntry* entry = find_command(table, call.name);
  if (entry == nullptr) return false;
  run_guarded(*entry, context, call, reply);
  return true;
}

}  // namespace nebri
