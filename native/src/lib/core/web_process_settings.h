// Settings the window gives WebKit's processes through the environment
// (they read it when they start), kept out of the programs the editor hands
// a file or link to: a browser that `xdg-open` starts must not run with the
// editor's choice of allocator or renderer.
#pragma once

#include <string>
#include <vector>

namespace nebri {

// Sets `name` to `value` for WebKit's processes unless the user set it
// already (a value of the user's is theirs, and every program keeps it).
void set_for_web_processes(const char* name, const char* value);

// The environment as "NAME=value" entries, without what
// `set_for_web_processes` added.
std::vector<std::string> environment_for_other_programs();

}  // namespace nebri
