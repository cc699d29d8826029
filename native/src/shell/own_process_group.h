// Keeps the editor and WebKit's processes out of the process group that the
// editor was started in.
#pragma once

#include <optional>

namespace nebri::shell {

// A signal sent to a whole process group (a terminal's hang-up, a session or
// service stop) would end WebKit's web processes together with the editor,
// before the pages could save what was typed last. So the process splits in
// two: the editor goes on as a child in a session of its own (where WebKit
// starts its processes), and this process stays in the original group,
// passes SIGTERM, SIGHUP and SIGINT on to the editor alone, and ends as the
// editor ends. The editor receives SIGTERM when this process dies.
//
// Answers the exit status to return in the process that stays, and none in
// the editor (or when the split cannot be made).
std::optional<int> run_editor_in_own_session();

}  // namespace nebri::shell
