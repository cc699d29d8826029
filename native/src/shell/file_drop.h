#pragma once

namespace nebri::shell {

struct ShellWindow;

// Turns files dropped on the window into the page's "drag-drop" events.
void attach_file_drop(ShellWindow& window);
// Stops a pending leave notice before the window goes.
void detach_file_drop(ShellWindow& window);

}  // namespace nebri::shell
