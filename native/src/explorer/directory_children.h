// The direct children of one folder for the explorer tree.
#pragma once

#include <string>
#include <vector>

#include "explorer/directory_entry.h"
#include "lib/result.h"

namespace nebri::explorer {

inline constexpr const char* kNotADirectoryText = "Path is not a directory.";

// The folder's entries without left-out ignored folders and without entries
// whose kind cannot be read (a broken link): folders first, each group by
// its fully lower-cased name compared as UTF-8 bytes, equal keys in listing
// order.
Result<std::vector<DirectoryEntry>> directory_children(const std::string& path, bool show_ignored);

}  // namespace nebri::explorer
