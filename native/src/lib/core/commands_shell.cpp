// Commands of the process itself: its start files and the file manager.
#include "lib/core/command_table.h"
#include "lib/core/file_args.h"
#include "lib/core/open_external.h"

namespace nebri {

void add_shell_commands(CommandTable& table) {
  table.push_back({"initial_file_paths", CommandMode::Synchronous,
                   [](const CommandContext& context, const CommandArgs&, const std::string&,
                      const CommandReply& reply) {
                     std::vector<std::string> args;
                     // Element 0 is the program's own name: {"nebri", "a.txt"} leaves {"a.txt"}.
                     // The size check keeps begin() + 1 valid when the list is empty.
                     if (context.process_args.size() > 1) {
                       args.assign(context.process_args.begin() + 1, context.process_args.end());
                     }
                     reply(json::Json(file_paths_from_args(args)));
                   }});
  table.push_back({"reveal_in_explorer", CommandMode::Synchronous,
                   [](const CommandContext&, const CommandArgs& args, const std::string&,
                      const CommandReply& reply) {
                     // On a missing or wrongly typed path the macro replies with the error and
                     // returns from the lambda, so the call below runs with a decoded path and the
                     // reply is given once.
                     NEBRI_ARG(path, args.string("path"));
                     answer_status(reply, reveal_in_explorer(path));
                   }});
}

}  // namespace nebri
