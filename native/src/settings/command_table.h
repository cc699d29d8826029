// The settings subsystem's piece of the program's command table.
#pragma once

#include "lib/core/command_table.h"

namespace nebri::settings {

// The shared settings files, the installed fonts and the editions.
void add_settings_commands(CommandTable& table);

}  // namespace nebri::settings
