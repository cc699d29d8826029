// The folders that the explorer and the folder search leave out unless the
// user shows ignored folders: build output, caches, tool folders.
#pragma once

#include <string>
#include <string_view>

namespace nebri::explorer {

// True when the name, made UTF-8 and fully lower-cased, is one of the
// ignored folder names ("Node_Modules" is, "node_modules2" is not).
bool is_ignored_folder_name(std::string_view name_bytes);

// True when `path` is a folder (links followed) with an ignored name that is
// to be left out; always false when `show_ignored` is true.
bool should_skip_ignored_directory(const std::string& path, bool show_ignored);

// True when the folder lists at least one entry that is not a left-out
// ignored folder; false when it cannot be listed.
bool directory_has_children(const std::string& path, bool show_ignored);

}  // namespace nebri::explorer
