// write_file_text keeps what a file is: a file the user may not write stays
// untouched, and a replaced file keeps its extended attributes.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "documents/commands.h"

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
    if (as_root_) {
      ASSERT_EQ(::chown(path.c_str(), kNobody, kNoGroup), 0);
    }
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

std::string attribute_of(const fs::path& path, const char* name) {
  ssize_t size = ::getxattr(path.c_str(), name, nullptr, 0);
  if (size < 0) return "<none>";
  std::string value(static_cast<std::size_t>(size), '\0');
  ::getxattr(path.c_str(), name, value.data(), value.size());
  return value;
}

// An access ACL in the kernel's form: the owner, user nobody and the group
// may read; the mask and others as given.
std::string access_acl() {
  std::string acl;
  auto put = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
    acl.append(reinterpret_cast<const char*>(&tag), 2);
    acl.append(reinterpret_cast<const char*>(&perm), 2);
    acl.append(reinterpret_cast<const char*>(&id), 4);
  };
  std::uint32_t version = 2;
  acl.append(reinterpret_cast<const char*>(&version), 4);
  put(0x01, 6, 0xffffffffu);  // owner
  put(0x02, 4, kNobody);      // named user
  put(0x04, 4, 0xffffffffu);  // owning group
  put(0x10, 4, 0xffffffffu);  // mask
  put(0x20, 0, 0xffffffffu);  // others
  return acl;
}

TEST_F(WriteGuard, ExtendedAttributesAndAclsSurviveASave) {
  fs::path file = folder_ / "labelled.txt";
  write_bytes(file, "old");
  const std::string acl = access_acl();
  if (::setxattr(file.c_str(), "user.nebri.note", "kept", 4, 0) != 0 ||
      ::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "this file system takes no user attributes or ACLs";
  }
  mode_t mode = testing::mode_of(file);
  ASSERT_TRUE(write_file_text(file.string(), "new").ok());
  EXPECT_EQ(read_bytes(file), "new");
  EXPECT_EQ(attribute_of(file, "user.nebri.note"), "kept");
  EXPECT_EQ(attribute_of(file, "system.posix_acl_access"), acl);
  EXPECT_EQ(testing::mode_of(file), mode);
}

}  // namespace
}  // namespace nebri::documents
