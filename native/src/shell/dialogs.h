#pragma once

#include "shell/shell.h"

namespace nebri::shell {

// Message box with "ok", "ok-cancel" or "yes-no" buttons; answers true for
// OK or Yes.
void dialog_message(Shell& shell, ShellWindow& caller, const json::Json& args, const CommandReply& reply);
// File or folder chooser; answers a path, a list of paths, or null.
void dialog_open(Shell& shell, ShellWindow& caller, const json::Json& args, const CommandReply& reply);
// Save chooser; answers a path or null.
void dialog_save(Shell& shell, ShellWindow& caller, const json::Json& args, const CommandReply& reply);

}  // namespace nebri::shell
