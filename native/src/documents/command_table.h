// The documents subsystem's piece of the program's command table.
#pragma once

#include "lib/core/command_table.h"

namespace nebri::documents {

// Files, the application state file and the session store.
void add_document_commands(CommandTable& table);

}  // namespace nebri::documents
