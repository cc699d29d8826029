#pragma once

#include <string>

typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace nebri::shell {

struct ShellWindow;

// Installs the page-facing marker, the relay in the isolated world and the
// handler that receives the page's calls for `window`.
void install_bridge(WebKitUserContentManager* content, const std::string& label, const char* world,
                    ShellWindow* window);
void uninstall_bridge(WebKitUserContentManager* content, const char* world);

}  // namespace nebri::shell
