/*
 * Joins three command lists into one table on the first call; later calls return that same table.
 */
#include "lib/core/command_table.h"

namespace nebri {

const std::vector<CommandEntry>& command_table() {
  static const std::vector<CommandEntry> table = [] {
    std::vector<CommandEntry> entries;
    add_shell_commands(entries);
    add_document_commands(entries);
    add_pending_commands(entries);
    return entries;
  }();
  return table;
}

}  // namespace nebri
