/*
 * Reads and writes text files for pages: both operations decode their arguments, pass the path
 * through the same home-folder check and only then touch the file. Each failure returns at once as
 * error text.
 */
#include "lib/core/file_access.h"

#include <glib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace nebri {
namespace {

// File access is limited to the home folder, checked on the resolved path so
// that links and ".." cannot leave it.
Result<std::filesystem::path> scoped_path(const AppHandle& app, const std::string& text) {
  // An embedded NUL would end the path early in system calls, so the name opened would differ from
  // the one checked.
  if (text.empty() || text.find('\0') != std::string::npos) return make_error("forbidden path: " + text);
  if (!app.home) return make_error("forbidden path: " + text);
  std::error_code error;
  auto root = std::filesystem::weakly_canonical(*app.home, error);
  // The weak form accepts a path whose last parts do not exist yet, which lets a write create a
  // new file.
  auto resolved = std::filesystem::weakly_canonical(std::filesystem::path(text), error);
  if (error) return make_error("forbidden path: " + text);
  auto relative = resolved.lexically_relative(root);
  // With root /home/u, "/home/u/../v/x" resolves to /home/v/x, whose relative form "../v/x" is
  // refused; "." is the home folder itself.
  if (relative.empty() || *relative.begin() == ".." || relative == ".") return make_error("forbidden path: " + text);
  return resolved;
}

}  // namespace

Result<std::string> read_scoped_text_file(const AppHandle& app, const CommandArgs& args) {
  auto text = args.string("path");
  if (!text) return make_error(text.error());
  auto path = scoped_path(app, text.value());
  if (!path) return make_error(path.error());
  std::ifstream in(path.value(), std::ios::binary);
  if (!in) return make_error("failed to open file: " + path->string());
  std::ostringstream content;
  content << in.rdbuf();
  std::string bytes = content.str();
  // Given an explicit length, the check also rejects NUL bytes; an empty file passes.
  if (!g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr)) {
    return make_error("file is not valid UTF-8: " + path->string());
  }
  return bytes;
}

Status write_scoped_text_file(const AppHandle& app, const CommandArgs& args) {
  auto text = args.string("path");
  if (!text) return make_error(text.error());
  auto contents = args.string("contents");
  if (!contents) return make_error(contents.error());
  auto path = scoped_path(app, text.value());
  if (!path) return make_error(path.error());
  GError* error = nullptr;
  // GLib writes a temporary file and renames it over the target, so a failed write leaves the old
  // contents.
  if (!g_file_set_contents(path->c_str(), contents->data(), static_cast<gssize>(contents->size()), &error)) {
    std::string reason = error ? error->message : "write failed";
    g_clear_error(&error);
    return make_error(reason);
  }
  return ok_status();
}

}  // namespace nebri
