// Shared helpers of the language-server tests: a temporary folder per test
// with its own data folder and search path, script writing, the loopback
// pack server, and counts of this process's descriptors and threads.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "lib/digest.h"
#include "lib/app_handle.h"
#include "lsp/child_process.h"
#include "lsp/pack_table.h"
#include "test_paths.h"

namespace nebri::lsp::testing {

namespace fs = std::filesystem;

inline const fs::path kFixtures = nebri::test_paths::lsp_fixtures();

inline std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void write_bytes(const fs::path& path, const std::string& bytes, fs::perms mode = fs::perms(0644)) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  fs::permissions(path, mode);
}

inline void write_script(const fs::path& path, const std::string& body) {
  write_bytes(path, body, fs::perms(0755));
}

inline mode_t mode_of(const fs::path& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info.st_mode;
}

// The first program of that name in the usual system folders.
inline std::string system_program(const char* name) {
  for (const char* folder : {"/usr/bin", "/bin", "/usr/local/bin"}) {
    fs::path candidate = fs::path(folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return name;
}

inline std::size_t count_entries(const char* folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
  return count;
}
inline std::size_t open_descriptor_count() { return count_entries("/proc/self/fd"); }
inline std::size_t thread_count() { return count_entries("/proc/self/task"); }

// The thread count once it has come down to `expected`, or what it is after
// a wait far longer than any thread takes to go. A joined thread can still be
// listed for a moment: it leaves the list after its join has returned.
inline std::size_t settled_thread_count(std::size_t expected) {
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::size_t count = thread_count();
  while (count > expected && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    count = thread_count();
  }
  return count;
}

// Processes of a group that are still alive (zombies not counted).
inline int live_processes_in_group(pid_t group) {
  int live = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    long parent = 0, pgrp = 0;
    rest >> state >> parent >> pgrp;
    if (pgrp == group && state != 'Z' && state != 'X') ++live;
  }
  return live;
}

// Waits, without a time limit of its own, until the group has gone.
inline void wait_for_group_gone(pid_t group) {
  while (live_processes_in_group(group) > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// A temporary folder with a data folder and a bin folder that becomes the
// whole search path, holding only the programs a case puts there.
class LspTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::signal(SIGPIPE, SIG_IGN);
    old_umask_ = ::umask(022);
    std::string pattern = (fs::temp_directory_path() / "nebri-lsp-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    app_.home = root_;
    app_.data_home = root_ / "data";
    app_.config_home = root_ / "config";
    bin_ = root_ / "bin";
    fs::create_directories(bin_);
    if (const char* path = std::getenv("PATH")) old_path_ = path;
    ::setenv("PATH", bin_.c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", old_path_.c_str(), 1);
    std::error_code error;
    fs::remove_all(root_, error);
    ::umask(old_umask_);
  }

  fs::path data_dir() const { return root_ / "data" / kAppIdentifier; }
  fs::path pack_dir(const std::string& id) const { return data_dir() / "lsp" / id; }

  // Links a system program into the search path.
  void provide(const char* name) {
    std::error_code error;
    fs::create_symlink(system_program(name), bin_ / name, error);
  }

  fs::path root_;
  fs::path bin_;
  AppHandle app_;
  std::string old_path_;
  mode_t old_umask_ = 022;
};

// The test packs, written by make_packs.py into the test's folder.
inline fs::path make_fixture_packs(const fs::path& folder) {
  std::string command = system_program("python3") + " " + (kFixtures / "make_packs.py").string() + " " +
                        folder.string();
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return folder;
}

inline std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The loopback pack server of one test, on a free port of 127.0.0.1. It
// stops when this object closes its input.
class PackServer {
 public:
  explicit PackServer(const fs::path& folder) : routes_(folder / "routes.json"), log_(folder / "requests.log") {
    set_routes("{}");
    write_bytes(log_, "");
    ChildOptions options;
    options.stdin_stream = ChildStream::Pipe;
    options.stdout_stream = ChildStream::Pipe;
    auto started = ChildProcess::start(
        {system_program("python3"), (kFixtures / "pack_server.py").string(), routes_.string(), log_.string()},
        options);
    EXPECT_TRUE(started.ok()) << (started.ok() ? "" : started.error());
    if (!started) return;
    child_.emplace(std::move(*started));
    std::string port;
    char c = 0;
    while (::read(child_->output().get(), &c, 1) == 1 && c != '\n') port += c;
    port_ = port;
  }

  std::string base_url() const { return "http://127.0.0.1:" + port_; }
  void set_routes(const std::string& json) { write_bytes(routes_, json); }
  std::string requests() const { return read_bytes(log_); }

 private:
  fs::path routes_;
  fs::path log_;
  std::string port_;
  std::optional<ChildProcess> child_;
};

// A site whose digests are those of the fixture packs (in upper case).
inline PackSite fixture_site(const std::string& base_url, const fs::path& packs) {
  PackSite site;
  site.base_url = base_url;
  for (const char* id : {"lua", "java", "cpp", "go", "yaml", "rust", "python", "php", "web", "typescript"}) {
    site.pack_digests[id] =
        upper(sha256_hex(read_bytes(packs / ("nebri-lsp-" + std::string(id) + ".zip"))));
  }
  site.runtime_digest = upper(sha256_hex(read_bytes(packs / "nebri-node-linux-x64.zip")));
  return site;
}

}  // namespace nebri::lsp::testing
