// Handing a URL or folder to the desktop's default handler.
#pragma once

#include <string>

#include "lib/result.h"

namespace nebri {

// Starts `xdg-open` with `target` as its only argument, without a shell and
// without waiting for it.
Status open_external_url(const std::string& target);

// Opens the folder of `path` (the path itself when it is a folder).
Status reveal_in_explorer(const std::string& path);

}  // namespace nebri
