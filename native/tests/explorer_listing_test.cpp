// The explorer's folder listing: ignored folders, kinds, order and names.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <vector>

#include "documents_test_support.h"
#include "explorer/directory_children.h"
#include "explorer/ignored_folders.h"
#include "lib/utf8.h"

namespace nebri::explorer {
namespace {

namespace fs = std::filesystem;
using documents::testing::write_bytes;

class ExplorerListing : public documents::testing::TempHomeTest {
 protected:
  fs::path tree() const { return root_ / "tree"; }

  // Folders Zeta, alpha (holding a file), node_modules, Node_Modules2, .git
  // (holding a file), onlygit (holding only .git) and empty; files B.txt,
  // a.md and bin; lnk links to alpha and dead to nothing.
  void make_tree() {
    write_bytes(tree() / "Zeta" / "z.txt", "z");
    write_bytes(tree() / "alpha" / "inside.txt", "a");
    write_bytes(tree() / "node_modules" / "m.js", "m");
    write_bytes(tree() / "Node_Modules2" / "m.js", "m");
    write_bytes(tree() / ".git" / "HEAD", "ref");
    fs::create_directories(tree() / "onlygit" / ".git");
    fs::create_directories(tree() / "empty");
    write_bytes(tree() / "B.txt", "b");
    write_bytes(tree() / "a.md", "a");
    write_bytes(tree() / "bin", "not a folder");
    // A relative link target is resolved from the folder that holds the link, so "alpha" means the
    // alpha beside it.
    fs::create_directory_symlink("alpha", tree() / "lnk");
    fs::create_symlink("nowhere", tree() / "dead");
  }

  std::vector<std::string> names(const std::vector<DirectoryEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries) out.push_back(entry.name);
    return out;
  }

  // The result refers into the given vector, so it must not be used after that vector is gone. For
  // a missing name the test is marked as failed and an empty static entry is returned, so the
  // caller can carry on.
  const DirectoryEntry& find(const std::vector<DirectoryEntry>& entries, const std::string& name) {
    for (const auto& entry : entries) {
      if (entry.name == name) return entry;
    }
    static DirectoryEntry none;
    ADD_FAILURE() << "no entry " << name;
    return none;
  }
};

TEST_F(ExplorerListing, ListsFoldersFirstAndLeavesOutIgnoredFolders) {
  make_tree();
  // Only folders with an ignored name are left out: the file bin stays, and so does Node_Modules2,
  // because the whole name has to match. The link lnk is sorted among the folders because it leads
  // to one, and dead is missing because it leads nowhere.
  auto hidden = directory_children(tree().string(), false);
  ASSERT_TRUE(hidden) << hidden.error();
  EXPECT_EQ(names(*hidden), (std::vector<std::string>{"alpha", "empty", "lnk", "Node_Modules2", "onlygit",
                                                       "Zeta", "a.md", "B.txt", "bin"}));
  // A link keeps its own path and name, but whether it is a folder and has children is read from
  // its target, alpha.
  EXPECT_EQ(find(*hidden, "lnk"), (DirectoryEntry{(tree() / "lnk").string(), "lnk", true, true}));
  // The only thing in onlygit is an ignored folder, so it counts as having no children here. With
  // ignored folders shown, the same folder has one.
  EXPECT_FALSE(find(*hidden, "onlygit").hasChildren);
  EXPECT_FALSE(find(*hidden, "empty").hasChildren);
  EXPECT_TRUE(find(*hidden, "Zeta").hasChildren);
  EXPECT_EQ(find(*hidden, "bin"), (DirectoryEntry{(tree() / "bin").string(), "bin", false, false}));

  auto shown = directory_children(tree().string(), true);
  ASSERT_TRUE(shown) << shown.error();
  EXPECT_EQ(names(*shown), (std::vector<std::string>{".git", "alpha", "empty", "lnk", "node_modules",
                                                      "Node_Modules2", "onlygit", "Zeta", "a.md", "B.txt",
                                                      "bin"}));
  EXPECT_TRUE(find(*shown, "onlygit").hasChildren);
  EXPECT_TRUE(find(*shown, ".git").isDirectory);
}

TEST_F(ExplorerListing, PathsJoinTheFolderAsGiven) {
  make_tree();
  // The given path already ends in a slash, and the join must not add a second one.
  auto entries = directory_children(tree().string() + "/", false);
  ASSERT_TRUE(entries) << entries.error();
  EXPECT_EQ(find(*entries, "a.md").path, tree().string() + "/a.md");
}

TEST_F(ExplorerListing, FifosAndSocketsAreFiles) {
  fs::create_directories(tree());
  ASSERT_EQ(::mkfifo((tree() / "pipe").c_str(), 0600), 0);
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socket_path = (tree() / "sock").string();
  // The size must be strictly smaller, because the copy below also takes the terminating NUL.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  // Binding is what creates the socket's file, so it has to come before the listing.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  auto entries = directory_children(tree().string(), false);
  ::close(sock);
  ASSERT_TRUE(entries) << entries.error();
  ASSERT_EQ(entries->size(), 2u);
  for (const auto& entry : *entries) {
    EXPECT_FALSE(entry.isDirectory) << entry.name;
    EXPECT_FALSE(entry.hasChildren) << entry.name;
  }
}

TEST_F(ExplorerListing, SortsByFullLowerCaseBytes) {
  // In lower case "z.txt" comes before "z1.txt", because "." (0x2E) is below "1" (0x31). By the
  // raw bytes Z1.txt would come first of all, since "Z" (0x5A) is below "_".
  for (const char* name : {"Ä.txt", "z.txt", "a.txt", "_.txt", "Z1.txt"}) write_bytes(tree() / name, "x");
  auto entries = directory_children(tree().string(), false);
  ASSERT_TRUE(entries) << entries.error();
  // "_" (0x5F) sorts before "a", and "ä" (0xC3 0xA4) after every ASCII letter.
  EXPECT_EQ(names(*entries), (std::vector<std::string>{"_.txt", "a.txt", "z.txt", "Z1.txt", "Ä.txt"}));
}

TEST_F(ExplorerListing, IgnoredNamesFoldWithFullUnicodeRulesOfNoLocale) {
  struct Case {
    const char* name;
    bool ignored;
  };
  // The whole name is compared after lower-casing, so a suffix, a prefix or a trailing space is
  // enough to make a name an ordinary one.
  const Case cases[] = {
      {"BIN", true},          {"Node_Modules", true}, {"BUILD", true},     {".GIT", true},
      {"vender", true},       {"__PYCACHE__", true},  {"node_modules2", false}, {"my-build", false},
      {"B\xc4\xb0N", false},  // "BİN" lower-cases to "bi̇n", never "bin"
      {"bin ", false},        {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_ignored_folder_name(c.name), c.ignored) << c.name;

  fs::create_directories(tree() / "B\xc4\xb0N");
  fs::create_directories(tree() / "OUT");
  auto entries = directory_children(tree().string(), false);
  ASSERT_TRUE(entries) << entries.error();
  EXPECT_EQ(names(*entries), (std::vector<std::string>{"B\xc4\xb0N"}));
}

TEST_F(ExplorerListing, SkipTestFollowsLinksAndNeedsAFolder) {
  make_tree();
  fs::create_directory_symlink("node_modules", tree() / "alpha" / "node_modules");
  // A folder is skipped only if ignored folders are hidden, its last name is an ignored one and it
  // really is a folder. "bin" fails as a file, "build" because it does not exist, and "/" has no
  // name to match.
  EXPECT_TRUE(should_skip_ignored_directory((tree() / "node_modules").string(), false));
  EXPECT_FALSE(should_skip_ignored_directory((tree() / "node_modules").string(), true));
  EXPECT_FALSE(should_skip_ignored_directory((tree() / "bin").string(), false));  // a file
  EXPECT_FALSE(should_skip_ignored_directory((tree() / "build").string(), false));  // missing
  EXPECT_FALSE(should_skip_ignored_directory("/", false));
}

TEST_F(ExplorerListing, ABrokenLinkCountsAsAChildButIsNotListed) {
  fs::create_directories(tree() / "holder");
  fs::create_symlink("nowhere", tree() / "holder" / "dead");
  // The test for children counts the link itself, while the listing needs its target to tell what
  // kind of entry it is. A folder can therefore report children and still list as empty.
  EXPECT_TRUE(directory_has_children((tree() / "holder").string(), false));
  auto entries = directory_children((tree() / "holder").string(), false);
  ASSERT_TRUE(entries) << entries.error();
  EXPECT_TRUE(entries->empty());
  // A missing folder gives false here, not an error.
  EXPECT_FALSE(directory_has_children((tree() / "missing").string(), false));
}

TEST_F(ExplorerListing, RefusesWhatIsNotAFolder) {
  make_tree();
  struct Case {
    std::string path;
    std::string error;
  };
  // The last path is built with an explicit length so that the NUL stays inside it. Cut off at the
  // NUL it would name the tree itself, which is a valid folder, so the check has to look at the
  // whole string.
  const Case cases[] = {
      {(tree() / "a.md").string(), "Path is not a directory."},
      {(tree() / "missing").string(), "Path is not a directory."},
      {(tree() / "dead").string(), "Path is not a directory."},
      {tree().string() + std::string("\0/x", 3), "Path contains a NUL character."},
  };
  for (const auto& c : cases) {
    auto entries = directory_children(c.path, false);
    ASSERT_FALSE(entries) << c.path;
    EXPECT_EQ(entries.error(), c.error) << c.path;
  }
}

TEST_F(ExplorerListing, AnUnlistableFolderGivesTheSystemText) {
  // Root passes the permission bits, so the listing would succeed and there would be no error to
  // check.
  if (::geteuid() == 0) GTEST_SKIP() << "root lists every folder";
  fs::create_directories(tree() / "closed");
  fs::permissions(tree() / "closed", fs::perms::none);
  auto entries = directory_children((tree() / "closed").string(), false);
  // The permissions are restored before the assertions, so that a failed check does not leave a
  // closed folder behind.
  fs::permissions(tree() / "closed", fs::perms::owner_all);
  ASSERT_FALSE(entries);
  EXPECT_EQ(entries.error(), "Permission denied (os error 13)");
}

TEST_F(ExplorerListing, InvalidUtf8NamesGetOneReplacementPerFault) {
  write_bytes(tree() / "a\xff", "x");
  // The literal is split because "A" is a hex digit and would otherwise be read as part of the
  // escape before it.
  write_bytes(tree() / "\xe2\x82" "A", "x");
  auto entries = directory_children(tree().string(), false);
  ASSERT_TRUE(entries) << entries.error();
  // The two bytes E2 82 begin a valid sequence that is cut short, so they become one replacement
  // character together. It starts with 0xEF and so sorts after "a".
  EXPECT_EQ(names(*entries), (std::vector<std::string>{"a\xef\xbf\xbd", "\xef\xbf\xbd" "A"}));
  // The path carries the replacement as well, so it no longer spells the name that is on disk.
  EXPECT_EQ(find(*entries, "a\xef\xbf\xbd").path, tree().string() + "/a\xef\xbf\xbd");
}

TEST(ExplorerLossyUtf8, ReplacesEachMaximalIllFormedSubsequence) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const std::string r = "\xef\xbf\xbd";
  // Bytes that begin a valid sequence are replaced together, and a byte that cannot continue one
  // starts a new fault. After ED only 80 to 9F may follow, so ED A0 80 gives three replacements;
  // after F4 only 80 to 8F may, so F4 90 80 80 gives four. F0 9F 98 is merely cut short and gives
  // one.
  const Case cases[] = {
      {"plain", "plain"},
      {"a\xff", "a" + r},
      {"\xe2\x82" "A", r + "A"},
      {"\xe2\x82", r},
      {"\xf0\x9f\x98", r},                      // a truncated four-byte sequence
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},  // the whole one stays
      {"\xc0\xaf", r + r},                      // overlong: two faults
      {"\xed\xa0\x80", r + r + r},              // a surrogate: three
      {"\xf4\x90\x80\x80", r + r + r + r},      // above U+10FFFF
      {"\x80\x80", r + r},
      {"\xe2\x82\xac", "\xe2\x82\xac"},
  };
  for (const auto& c : cases) EXPECT_EQ(lossy_utf8(c.bytes), c.text) << c.text;
}

}  // namespace
}  // namespace nebri::explorer
