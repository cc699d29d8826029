// write_file_text keeps what a file is: a file the user may not write stays
// untouched.
#include <sys/stat.h>
#include <unistd.h>

#include "documents_test_support.h"
#include "lib/json_kinds.h"

namespace nebri::documents {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::run_invoke;
using testing::write_bytes;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

ino_t inode_of(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_ino;
}

class WriteGuard : public testing::TempHomeTest {
 protected:
  // A folder of the user's own: a user other than root when the tests run
  // as root, since root may write any file.
  void SetUp() override {
    TempHomeTest::SetUp();
    as_root_ = ::geteuid() == 0;
    folder_ = root_ / "own";
    fs::create_directories(folder_);
    if (as_root_) {
      fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
      ASSERT_EQ(::chown(folder_.c_str(), kNobody, kNoGroup), 0);
    }
  }

  void make_own_file(const fs::path& path, const std::string& bytes, mode_t mode) {
    write_bytes(path, bytes);
    if (as_root_) ASSERT_EQ(::chown(path.c_str(), kNobody, kNoGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  }

  testing::InvokeOutcome invoke_as_user(const std::string& command, const std::string& args) {
    testing::InvokeOptions options;
    if (as_root_) options.as_user = std::make_pair(kNobody, kNoGroup);
    return run_invoke(folder_, command, args, options);
  }

  bool as_root_ = false;
  fs::path folder_;
};

TEST_F(WriteGuard, AFileTheUserMayNotWriteIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    mode_t mode;
    const char* output;
  };
  const Case cases[] = {
      {"read-only.txt", 0444, "Permission denied (os error 13)"},
      {"no-access.txt", 0000, "Permission denied (os error 13)"},
      {"writable.txt", 0644, "null"},
  };
  for (const auto& c : cases) {
    fs::path file = folder_ / c.name;
    make_own_file(file, "old", c.mode);
    ino_t before = inode_of(file);
    std::string args = "{\"path\":" + json::dump_compact(json::Json(file.string())) + ",\"contents\":\"new\"}";
    auto outcome = invoke_as_user("write_file_text", args);
    if (outcome.exit_code == testing::kCannotChangeUser) {
      GTEST_SKIP() << "running as root and cannot become user nobody: the read-only case needs another user";
    }
    EXPECT_EQ(outcome.output, c.output) << c.name;
    bool refused = std::string(c.output) != "null";
    EXPECT_EQ(read_bytes(file), refused ? "old" : "new") << c.name;
    if (refused) {
      EXPECT_EQ(inode_of(file), before) << c.name;
      EXPECT_EQ(testing::mode_of(file), c.mode) << c.name;
    }
  }
  // Nothing else was left in the folder (no temporary file).
  EXPECT_EQ(testing::names_in(folder_), (std::set<std::string>{"no-access.txt", "read-only.txt", "writable.txt"}));
}

}  // namespace
}  // namespace nebri::documents
