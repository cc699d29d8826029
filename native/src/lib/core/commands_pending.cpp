// The command the registry answers itself, without any subsystem: the
// website edition, which does not exist beside this build.
#include "lib/core/command_table.h"

namespace nebri {

void add_pending_commands(CommandTable& table) {
  table.push_back({"launch_web_edition", CommandMode::Synchronous,
                   [](const CommandContext&, const CommandArgs&, const std::string&,
                      const CommandReply& reply) {
                     reply(make_error("The website edition is not installed."));
                   }});
}

}  // namespace nebri
