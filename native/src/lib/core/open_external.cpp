#include "lib/core/open_external.h"

#include <glib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/core/web_process_settings.h"

namespace nebri {
namespace {

std::string os_error_text(int code) {
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

// Reaps the handler when it ends so no zombie stays behind.
gboolean reap_child(gpointer data) {
  auto pid = static_cast<pid_t>(GPOINTER_TO_INT(data));
  return waitpid(pid, nullptr, WNOHANG) == 0 ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

}  // namespace

Status open_external_url(const std::string& target) {
  if (target.find('\0') != std::string::npos) return make_error("Invalid argument (os error 22)");
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(target.c_str()), nullptr};
  // The handler gets the default SIGPIPE back: only this process ignores it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  // The handler and what it starts get the user's environment, not the
  // settings made for the editor's web view.
  std::vector<std::string> entries = environment_for_other_programs();
  std::vector<char*> envp;
  for (auto& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  int code = posix_spawnp(&pid, program.c_str(), nullptr, &attributes, argv, envp.data());
  posix_spawnattr_destroy(&attributes);
  if (code != 0) return make_error(os_error_text(code));
  g_timeout_add_seconds(2, reap_child, GINT_TO_POINTER(pid));
  return ok_status();
}

Status reveal_in_explorer(const std::string& path) {
  struct stat info {};
  if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0) {
    return make_error("Path does not exist.");
  }
  std::filesystem::path folder(path);
  if (!S_ISDIR(info.st_mode)) folder = folder.parent_path();
  if (folder.empty()) folder = ".";
  return open_external_url(folder.string());
}

}  // namespace nebri
