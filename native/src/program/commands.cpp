// Where the subsystems' command tables meet: one line per subsystem.
#include "program/commands.h"

#include "documents/command_table.h"
#include "explorer/command_table.h"
#include "lsp/command_table.h"
#include "markdown/command_table.h"
#include "online/command_table.h"
#include "settings/command_table.h"

namespace nebri::program {

const CommandTable& program_commands() {
  // The lambda fills a table that can still change, and its result becomes the const static.
  // Threads that ask at the same time wait for the first one. No adder may call program_commands,
  // since re-entering this initialisation is undefined.
  static const CommandTable table = [] {
    CommandTable entries;
    add_shell_commands(entries);
    documents::add_document_commands(entries);
    explorer::add_explorer_commands(entries);
    settings::add_settings_commands(entries);
    markdown::add_markdown_commands(entries);
    online::add_online_commands(entries);
    lsp::add_lsp_commands(entries);
    add_pending_commands(entries);
    return entries;
  }();
  return table;
}

}  // namespace nebri::program
