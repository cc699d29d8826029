/*
 * Registers the language-server commands, each a worker handler that reads its arguments, calls
 * the function doing the work and replies with JSON or an error. The status, install and uninstall
 * handlers for packs share one mutex, held until their reply is given. The tool status and
 * diagnostics handlers run without it, so a long check does not hold up pack commands.
 */
#include "lsp/command_table.h"

#include <mutex>

#include "lib/core/command_shorthand.h"
#include "lsp/diagnostics_session.h"
#include "lsp/pack_install.h"
#include "lsp/probes.h"

namespace nebri::lsp {

using namespace command_shorthand;

namespace {

// The pack commands change and read the same folders: one runs at a time,
// as they would on the event loop.
std::mutex& pack_lock() {
  // A function-local static is created on first use, and C++ makes that creation thread-safe for
  // the workers.
  static std::mutex lock;
  return lock;
}

void answer_status(Reply reply, Result<LspPackStatus> status) {
  answer(reply, std::move(status), [](const LspPackStatus& value) { return to_json(value); });
}

json::Json diagnostics_json(const std::vector<LspDiagnostic>& diagnostics) {
  // Starting from an explicit array makes a check without findings answer [] and not null.
  json::Json list = json::Json::array();
  for (const auto& diagnostic : diagnostics) list.push_back(to_json(diagnostic));
  return list;
}

}  // namespace

void add_lsp_commands(CommandTable& table, const PackSite& site) {
  table.push_back(on_worker("lsp_tool_status", [](Ctx, Args args, Label, Reply reply) {
    NEBRI_ARG(tool_id, args.string("toolId"));
    reply(to_json(lsp_tool_status(tool_id)));
  }));
  table.push_back(on_worker("lsp_pack_status", [](Ctx context, Args args, Label, Reply reply) {
    NEBRI_ARG(tool_id, args.string("toolId"));
    std::lock_guard lock(pack_lock());
    answer_status(reply, lsp_status_for_tool(context.app, tool_id));
  }));
  // The handler keeps a reference to site, not a copy, and uses it whenever the command runs.
  table.push_back(on_worker("install_lsp_pack", [&site](Ctx context, Args args, Label, Reply reply) {
    NEBRI_ARG(tool_id, args.string("toolId"));
    std::lock_guard lock(pack_lock());
    answer_status(reply, install_lsp_pack(context.app, site, tool_id));
  }));
  table.push_back(on_worker("uninstall_lsp_pack", [](Ctx context, Args args, Label, Reply reply) {
    NEBRI_ARG(tool_id, args.string("toolId"));
    std::lock_guard lock(pack_lock());
    answer_status(reply, uninstall_lsp_pack(context.app, tool_id));
  }));
  table.push_back(on_worker("lsp_diagnostics", [](Ctx context, Args args, Label, Reply reply) {
    NEBRI_ARG(path, args.string("path"));
    NEBRI_ARG(text, args.string("text"));
    // The NUL test comes first: as a C string, "a.lua\0x" would name a.lua, a different path from
    // the one given.
    if (path.find('\0') != std::string::npos || !is_regular_file_at(path)) {
      reply(make_error("Path is not a file."));
      return;
    }
    answer(reply, run_lsp_diagnostics(context.app, path, text), diagnostics_json);
  }));
}

}  // namespace nebri::lsp
