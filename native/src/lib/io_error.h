// Error texts of failed system calls, as commands report them.
#pragma once

#include <string>

namespace nebri {

// "No such file or directory (os error 2)": the system's description of the
// error number, then the number itself.
std::string io_error_text(int error_number);

// io_error_text of the current errno.
std::string last_io_error_text();

// Refusal of a path or name that holds U+0000: the system would silently cut
// it short at that character and act on another path.
inline constexpr const char* kNulInPathText = "Path contains a NUL character.";

}  // namespace nebri
