// Unpacks a ZIP archive held in memory into a folder. Entries whose names
// could reach outside the folder are skipped; every file is written as a
// regular file (never a link) with its stored Unix mode limited to 0755.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "lib/result.h"

namespace nebri::lsp {

// The entry name as a relative path inside the destination, or none when it
// holds a NUL, is absolute, or climbs above the destination with "..".
std::optional<std::filesystem::path> enclosed_name(std::string_view name);

// The mode a file gets from its stored Unix mode: the permission bits
// within 0755, or 0644 when none is stored.
unsigned unpacked_file_mode(std::optional<unsigned> stored_mode);

Status unpack_zip(std::string_view bytes, const std::filesystem::path& destination);

}  // namespace nebri::lsp
