// The program's whole command table, joined from each subsystem's piece.
#pragma once

#include "lib/core/command_table.h"

namespace nebri::program {

// Built once, on first use; lives until the process ends.
const CommandTable& program_commands();

}  // namespace nebri::program
