// Turning command-line arguments into the files to open.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace nebri {

// The path's bytes as UTF-8 text, each invalid sequence replaced by U+FFFD.
std::string path_to_user_string(const std::filesystem::path& path);

// Keeps each argument that names an existing file (a link to a file counts),
// as its canonical absolute path, dropping this program's own executable.
// Relative arguments are resolved against `working_directory` when given,
// else against the process's current directory.
std::vector<std::string> file_paths_from_args(
    const std::vector<std::string>& args,
    const std::optional<std::filesystem::path>& working_directory = std::nullopt);

}  // namespace nebri
