/*
 * Resolves command-line arguments to canonical paths of regular files; whatever fails a step is
 * skipped without an error, so the result may be empty. Order is kept, and a file named twice
 * comes twice.
 */
#include "lib/core/file_args.h"

#include <glib.h>

#include <system_error>

namespace nebri {

std::string path_to_user_string(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  gchar* valid = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
  std::string text(valid);
  g_free(valid);
  return text;
}

namespace {

std::optional<std::filesystem::path> own_executable() {
  std::error_code error;
  auto path = std::filesystem::canonical("/proc/self/exe", error);
  if (error) return std::nullopt;
  return path;
}

}  // namespace

std::vector<std::string> file_paths_from_args(
    const std::vector<std::string>& args,
    const std::optional<std::filesystem::path>& working_directory) {
  const auto executable = own_executable();
  std::vector<std::string> paths;
  for (const auto& arg : args) {
    if (arg.empty() || arg.find('\0') != std::string::npos) continue;
    std::filesystem::path path(arg);
    if (path.is_relative() && working_directory) path = *working_directory / path;
    std::error_code error;
    // Links are followed here; folders, missing files and options that name no file drop out.
    if (!std::filesystem::is_regular_file(path, error) || error) continue;
    auto canonical = std::filesystem::canonical(path, error);
    if (error) continue;
    // Both sides are canonical, so the executable is recognised through a link too; if its own
    // path could not be read, nothing is dropped.
    if (executable && canonical == *executable) continue;
    paths.push_back(path_to_user_string(canonical));
  }
  return paths;
}

}  // namespace nebri
