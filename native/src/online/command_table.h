// The online services' piece of the program's command table.
#pragma once

#include "lib/core/command_table.h"

namespace nebri::online {

// The update check and pages, the contact access check and message.
void add_online_commands(CommandTable& table);

}  // namespace nebri::online
