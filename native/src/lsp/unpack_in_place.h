// Unpacks an archive so that its folder is either whole or not there: a
// pack or runtime interrupted while it is written (the process killed, the
// disk full) must never look installed.
#pragma once

#include <filesystem>
#include <string_view>

#include "lib/result.h"

namespace nebri::lsp {

// The folder beside `destination` that an archive is unpacked into first.
std::filesystem::path partial_folder(const std::filesystem::path& destination);

// Removes what is at `path` (a folder with everything inside, or a file);
// nothing there is fine.
Status remove_everything_at(const std::filesystem::path& path);

// Unpacks the archive into partial_folder(destination), removing a leftover
// of an earlier interrupted unpack first, and once every entry is written
// puts it in the place of `destination` with one rename. Entries of an
// earlier install that the archive does not hold are carried over, so they
// stay as an unpack over the folder would have left them.
Status unpack_zip_in_place(std::string_view bytes, const std::filesystem::path& destination);

}  // namespace nebri::lsp
