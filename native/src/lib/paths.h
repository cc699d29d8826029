// Path texts as the file commands take them: components, parents, names,
// and the kind tests that follow symbolic links.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nebri {

bool has_nul(std::string_view text);

// The folder part of a path: none for a root or the empty path, "" for a
// bare name ("a.txt"), "/" for "/a.txt". Repeated separators and "." parts
// inside the path are ignored, as the kernel ignores them.
std::optional<std::string> parent_component(std::string_view path);

// The last part of a path when it is a name (not "." or ".."), else none.
std::optional<std::string> file_name_component(std::string_view path);

// Appends a name to a folder with one separator; an empty folder gives the
// name itself. The name is never taken as absolute.
std::string join_path(std::string_view folder, std::string_view name);

// The text without leading and trailing Unicode White_Space characters.
std::string trim_white_space(std::string_view text);

// Kind tests through links; false for a path holding U+0000 or one whose
// kind cannot be read.
bool is_regular_file(const std::string& path);
bool is_directory(const std::string& path);

// Renames without ever replacing an entry of the new name; answers 0 or the
// error number (EEXIST when the name is taken).
int rename_no_replace(const std::string& from, const std::string& to);

}  // namespace nebri
