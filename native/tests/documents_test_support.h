// Shared helpers of the documents tests: a temporary home folder per test and
// small file utilities.
#pragma once

// Records in these tests are written with designated initializers that name
// only the members a case is about; the rest keep their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "lib/app_handle.h"
#include "test_paths.h"

namespace nebri::documents::testing {

namespace fs = std::filesystem;

inline std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void write_bytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

inline mode_t mode_of(const fs::path& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// Every test gets its own home and config folders; the umask is fixed so
// that created modes are predictable.
class TempHomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_umask_ = ::umask(022);
    std::string pattern = (fs::temp_directory_path() / "nebri-docs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    app_.home = root_;
    app_.config_home = root_ / ".config";
    app_.data_home = root_ / ".local" / "share";
  }
  void TearDown() override {
    std::error_code error;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(root_, error);
    ::umask(old_umask_);
  }

  fs::path config_dir() const { return root_ / ".config" / "com.nebri.desktop"; }
  fs::path state_file() const { return config_dir() / "editor-state.json"; }
  fs::path session_dir() const { return config_dir() / "editor-session"; }
  fs::path manifest_file() const { return session_dir() / "manifest.json"; }
  fs::path tabs_dir() const { return session_dir() / "tabs"; }
  std::string path_in_root(const std::string& name) const { return (root_ / name).string(); }

  fs::path root_;
  AppHandle app_;
  mode_t old_umask_ = 022;
};

}  // namespace nebri::documents::testing

#include <signal.h>
#include <sys/resource.h>

namespace nebri::documents::testing {

// Makes every write beyond `bytes` fail with EFBIG while it lives, as a full
// disk would part-way through a write.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t old_handler_{};
};

}  // namespace nebri::documents::testing

namespace nebri::documents::testing {

// Every file under a folder with its bytes, and every folder, by relative
// path: two equal snapshots mean nothing on disk changed.
inline std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    std::string name = fs::relative(entry.path(), folder).string();
    entries[name] = entry.is_directory() ? std::string("<folder>") : read_bytes(entry.path());
  }
  return entries;
}

}  // namespace nebri::documents::testing

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <utility>

namespace nebri::documents::testing {

struct InvokeOutcome {
  int exit_code = -1;  // -1 when it ended by a signal
  std::string output;  // standard output without its last line feed
  long peak_memory_kib = 0;
};

// Exit status of a run whose user could not be changed.
inline constexpr int kCannotChangeUser = 126;

struct InvokeOptions {
  const std::string* standard_input = nullptr;  // fed to it, for an argument of "-"
  std::optional<std::pair<uid_t, gid_t>> as_user;  // runs as this user and group
  std::optional<rlim_t> address_space;  // its memory limit in bytes
};

// Runs nebri-invoke with `home` as HOME and its .config as XDG_CONFIG_HOME.
inline InvokeOutcome run_invoke(const fs::path& home, const std::string& command, const std::string& args,
                                const InvokeOptions& options = {}) {
  ::signal(SIGPIPE, SIG_IGN);  // a child that dies early must not end the test
  int out_fds[2], in_fds[2];
  if (::pipe(out_fds) != 0 || ::pipe(in_fds) != 0) return {};
  std::string home_env = "HOME=" + home.string();
  std::string config_env = "XDG_CONFIG_HOME=" + (home / ".config").string();
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out_fds[1], 1);
    ::dup2(in_fds[0], 0);
    ::close(out_fds[0]);
    ::close(in_fds[1]);
    const auto& user = options.as_user;
    if (user && (::setgroups(0, nullptr) != 0 || ::setgid(user->second) != 0 || ::setuid(user->first) != 0)) {
      ::_exit(kCannotChangeUser);
    }
    if (options.address_space) {
      rlimit limit{*options.address_space, *options.address_space};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    const char* argv[] = {nebri::test_paths::invoke_binary(), command.c_str(), args.c_str(), nullptr};
    const char* envp[] = {home_env.c_str(), config_env.c_str(), nullptr};
    ::execve(nebri::test_paths::invoke_binary(), const_cast<char**>(argv), const_cast<char**>(envp));
    ::_exit(127);
  }
  ::close(out_fds[1]);
  ::close(in_fds[0]);
  if (options.standard_input != nullptr) {
    std::string_view rest = *options.standard_input;
    while (!rest.empty()) {
      ssize_t n = ::write(in_fds[1], rest.data(), rest.size());
      if (n <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  ::close(in_fds[1]);
  InvokeOutcome outcome;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(out_fds[0], buffer, sizeof buffer)) > 0) outcome.output.append(buffer, n);
  ::close(out_fds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.peak_memory_kib = usage.ru_maxrss;
  if (!outcome.output.empty() && outcome.output.back() == '\n') outcome.output.pop_back();
  return outcome;
}

}  // namespace nebri::documents::testing
