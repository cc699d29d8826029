// The explorer subsystem's piece of the program's command table.
#pragma once

#include "lib/core/command_table.h"

namespace nebri::explorer {

// The folder listing, the folder search and its cancellation.
void add_explorer_commands(CommandTable& table);

}  // namespace nebri::explorer
