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

const CommandEntry* find_command(const CommandTable& table, std::string_view name) {
  // The length picks the few candidates; only those are compared whole.
  for (const auto& entry : table) {
    if (entry.name.size() == name.size() && entry.name == name) return &entry;
  }
  return nullptr;
}

// Runs a handler so that nothing it throws escapes: a throw becomes the
// call's error text.
void run_guarded(const CommandEntry& entry, const CommandContext& context, const CommandCall& call,
                 const CommandReply& reply) {
  try {
    CommandArgs args(std::string(entry.name), call.args);
    entry.handler(context, args, call.window_label, reply);
  } catch (const std::exception& error) {
    reply(make_error(std::string("Command ") + std::string(entry.name) + " failed: " + error.what()));
  } catch (...) {
    reply(make_error(std::string("Command ") + std::string(entry.name) + " failed."));
  }
}

}  // namespace

bool command_registry(const CommandTable& table, const CommandContext& context, CommandCall call,
                      CommandReply reply) {
  const CommandEntry* entry = find_command(table, call.name);
  if (entry == nullptr) return false;
  if (entry->mode == CommandMode::Synchronous || !context.run_blocking) {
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

}  // namespace nebri
