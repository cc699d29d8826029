// Shared helpers of the documents tests: a temporary home folder per test and
// small file utilities.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "lib/app_handle.h"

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
