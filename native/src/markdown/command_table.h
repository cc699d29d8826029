// The Markdown preview's piece of the program's command table.
#pragma once

#include "lib/core/command_table.h"

namespace nebri::markdown {

// Opening web links and fetching remote images for the preview.
void add_markdown_commands(CommandTable& table);

}  // namespace nebri::markdown
