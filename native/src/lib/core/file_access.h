// The shell's two file-access operations for pages, reading and writing a
// text file below the home folder. Their arguments are decoded as strictly
// as the program's commands, with the same error texts, so a call with a
// missing or wrongly typed argument is refused before any file is touched.
#pragma once

#include <string>

#include "lib/app_handle.h"
#include "lib/core/command_args.h"
#include "lib/result.h"

namespace nebri {

// "fs|read_text_file": `path` (string). The file's text, which must be UTF-8.
Result<std::string> read_scoped_text_file(const AppHandle& app, const CommandArgs& args);

// "fs|write_text_file": `path` (string), `contents` (string). Replaces the
// file's bytes with `contents`.
Status write_scoped_text_file(const AppHandle& app, const CommandArgs& args);

}  // namespace nebri
