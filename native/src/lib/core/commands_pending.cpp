// Commands of the features that have no native handler in this build yet
// (language servers). Each one
// decodes its arguments like the finished command will and then answers one
// plain error naming itself, so a caller never mistakes it for success.
#include <filesystem>

#include "lib/core/command_table.h"

namespace nebri {
namespace {

void not_available(const CommandReply& reply, std::string_view name) {
  reply(make_error("The command " + std::string(name) + " is not available in this build."));
}

CommandEntry pending(std::string_view name, CommandMode mode,
                     std::function<Status(const CommandArgs&)> decode) {
  return {name, mode,
          [name, decode](const CommandContext&, const CommandArgs& args, const std::string&,
                         const CommandReply& reply) {
            if (auto decoded = decode(args); !decoded) {
              reply(make_error(decoded.error()));
              return;
            }
            not_available(reply, name);
          }};
}


// Decodes keys in order and stops at the first failure.
#define NEBRI_DECODE(...) [](const CommandArgs& a) -> Status { __VA_ARGS__ return ok_status(); }
#define NEBRI_STEP(expr)                              \
  if (auto step = (expr); !step) return make_error(step.error());

}  // namespace

void add_pending_commands(CommandTable& table) {
  using M = CommandMode;
  table.push_back({"launch_web_edition", M::Synchronous,
                   [](const CommandContext&, const CommandArgs&, const std::string&,
                      const CommandReply& reply) {
                     reply(make_error("The website edition is not installed."));
                   }});
  table.push_back(pending("lsp_tool_status", M::Synchronous, NEBRI_DECODE(
      NEBRI_STEP(a.string("toolId")))));
  table.push_back(pending("lsp_pack_status", M::Synchronous, NEBRI_DECODE(
      NEBRI_STEP(a.string("toolId")))));
  table.push_back(pending("install_lsp_pack", M::Synchronous, NEBRI_DECODE(
      NEBRI_STEP(a.string("toolId")))));
  table.push_back(pending("uninstall_lsp_pack", M::Synchronous, NEBRI_DECODE(
      NEBRI_STEP(a.string("toolId")))));
  table.push_back({"lsp_diagnostics", M::Asynchronous,
                   [](const CommandContext&, const CommandArgs& args, const std::string&,
                      const CommandReply& reply) {
                     NEBRI_ARG(path, args.string("path"));
                     NEBRI_ARG(text, args.string("text"));
                     std::error_code error;
                     if (path.find('\0') != std::string::npos ||
                         !std::filesystem::is_regular_file(path, error)) {
                       reply(make_error("Path is not a file."));
                       return;
                     }
                     not_available(reply, "lsp_diagnostics");
                   }});
}

}  // namespace nebri
