// The fuzzy folder search: scores, needles, the walk and the kept best.
#include <fcntl.h>
#include <sys/resource.h>

#include <chrono>
#include <future>

#include <cstdio>
#include <vector>

#include "documents_test_support.h"
#include "explorer/directory_search.h"
#include "explorer/fuzzy_score.h"
#include "lib/unicode_case.h"

namespace nebri::explorer {
namespace {

namespace fs = std::filesystem;
using documents::testing::write_bytes;

std::optional<std::int64_t> score_of(const std::string& name, const std::string& needle) {
  return fuzzy_score(lower_case_full(name), lower_case_full(needle));
}

TEST(ExplorerFuzzyScore, ScoresNamesAsTheRankingExpects) {
  struct Case {
    std::string name;
    std::string needle;
    std::optional<std::int64_t> score;
  };
  const Case cases[] = {
      {"main.rs", "mr", 65},
      {"main.rs", "ain", 63},
      {"main.rs", "rm", std::nullopt},
      {"README.md", "rdm", 72},
      {"foo_bar", "fb", 66},
      {"Makefile", "MF", 43},
      {"src-index.ts", "si", 63},
      {"mr.rs", "mr", 66},
      {"mr.txt", "mr", 65},
      {"mirror.md", "mr", 45},
      {"summary.txt", "mr", 13},
      {"a\xc3\xa4\xc3\xa4" "c", "ac", 44},  // aääc: gaps count bytes
      {"\xc3\xa4rger.txt", "r", 6},           // ärger.txt
      {"a" + std::string(20, 'x') + "b", "ab", 27},
      {"a" + std::string(99, 'x'), "a", 0},
      {std::string(80, 'x') + "q", "q", -30},  // negative, still a match
      {"abc", "abcd", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(score_of(c.name, c.needle), c.score) << c.name << " / " << c.needle;
}

TEST(ExplorerFuzzyScore, NeedleDropsEveryWhiteSpaceCharacter) {
  struct Case {
    std::string query;
    std::string needle;
  };
  const Case cases[] = {
      {" m r ", "mr"},
      {"\t \xe3\x80\x80", ""},                 // tab, space, U+3000
      {"a\xc2\xa0" "b\nc", "abc"},             // U+00A0 and a line feed inside
      {"\xe2\x80\x8b" "x", "\xe2\x80\x8b" "x"}, // U+200B is not White_Space
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(search_needle(c.query), c.needle) << c.query;
}

class ExplorerSearch : public documents::testing::TempHomeTest {
 protected:
  fs::path tree() const { return root_ / "tree"; }

  Result<std::vector<DirectoryEntry>> search(const std::string& query, bool show_ignored = false,
                                             const std::string& path = "") {
    std::atomic<std::uint64_t> counter{1};
    return search_directory_entries_in_path(path.empty() ? tree().string() : path, query, show_ignored,
                                            counter, 1);
  }

  static std::vector<std::string> relative_paths(const std::vector<DirectoryEntry>& entries,
                                                 const fs::path& base) {
    std::vector<std::string> out;
    for (const auto& entry : entries) out.push_back(fs::path(entry.path).lexically_relative(base).string());
    return out;
  }
};

TEST_F(ExplorerSearch, RanksFilesThenFoldersAndSkipsLinksAndIgnoredFolders) {
  for (const char* file : {"main.rs", "mr.txt", "mirror.md", "summary.txt", "src/mr.rs", "node_modules/mr.js",
                           "mr_docs/readme", "other.txt"}) {
    write_bytes(tree() / file, "x");
  }
  fs::create_directory_symlink("src", tree() / "mr-link");

  auto found = search(" m r ");
  ASSERT_TRUE(found) << found.error();
  EXPECT_EQ(relative_paths(*found, tree()), (std::vector<std::string>{"src/mr.rs", "main.rs", "mr.txt",
                                                                       "mirror.md", "summary.txt", "mr_docs"}));
  const DirectoryEntry& folder = found->back();
  EXPECT_EQ(folder, (DirectoryEntry{(tree() / "mr_docs").string(), "mr_docs", true, true}));
  EXPECT_EQ(found->front(), (DirectoryEntry{(tree() / "src" / "mr.rs").string(), "mr.rs", false, false}));

  auto with_ignored = search("mr", true);
  ASSERT_TRUE(with_ignored) << with_ignored.error();
  auto paths = relative_paths(*with_ignored, tree());
  EXPECT_NE(std::find(paths.begin(), paths.end(), "node_modules/mr.js"), paths.end());
  EXPECT_EQ(std::find(paths.begin(), paths.end(), "mr-link"), paths.end());
}

TEST_F(ExplorerSearch, KeepsTheBest300OfEachKindWithTiesByNameThenPath) {
  // 400 files of one score: the 300 smallest names win, in name order; two
  // equal names are ordered by their relative paths.
  for (int i = 0; i < 400; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "mr_%03d", 399 - i);
    write_bytes(tree() / (i % 2 == 0 ? "a" : "b") / name, "x");
  }
  write_bytes(tree() / "b" / "mr", "x");  // the best files: "mr" scores 40 + 10 + 18 - 1
  write_bytes(tree() / "a" / "mr", "x");
  auto found = search("mr");
  ASSERT_TRUE(found) << found.error();
  ASSERT_EQ(found->size(), 300u);
  EXPECT_EQ(relative_paths(*found, tree())[0], "a/mr");
  EXPECT_EQ(relative_paths(*found, tree())[1], "b/mr");
  for (std::size_t i = 2; i < found->size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "mr_%03zu", i - 2);
    EXPECT_EQ((*found)[i].name, name) << i;
  }
}

TEST_F(ExplorerSearch, EmptyNeedleAnswersAtOnceAndRefusals) {
  write_bytes(tree() / "a.txt", "x");
  auto empty = search("\t \xe3\x80\x80");
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_TRUE(empty->empty());

  auto file = search("a", false, (tree() / "a.txt").string());
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error(), "Path is not a directory.");
}

TEST_F(ExplorerSearch, AnOutdatedRequestIsCancelledBeforeAnyOtherCheck) {
  write_bytes(tree() / "a.txt", "x");
  std::atomic<std::uint64_t> counter{6};
  for (const std::string& path : {tree().string(), (tree() / "a.txt").string()}) {
    auto outdated = search_directory_entries_in_path(path, "a", false, counter, 5);
    ASSERT_FALSE(outdated) << path;
    EXPECT_EQ(outdated.error(), "DIRECTORY_SEARCH_CANCELLED") << path;
  }
}

TEST_F(ExplorerSearch, AnUnreadableSubfolderIsSkipped) {
  if (::geteuid() == 0) GTEST_SKIP() << "root lists every folder";
  write_bytes(tree() / "open" / "mr.txt", "x");
  write_bytes(tree() / "closed" / "mr.md", "x");
  fs::permissions(tree() / "closed", fs::perms::none);
  auto found = search("mr");
  fs::permissions(tree() / "closed", fs::perms::owner_all);
  ASSERT_TRUE(found) << found.error();
  EXPECT_EQ(relative_paths(*found, tree()), (std::vector<std::string>{"open/mr.txt"}));
}

TEST_F(ExplorerSearch, ADeepTreeHoldsOneOpenFolderAtATime) {
  // Each level of the walk used to keep its folder open while it walked the
  // next one, so a deep tree took one descriptor per level from the whole
  // program. Under a small descriptor limit the deepest file is still found.
  fs::path deepest = tree();
  for (int level = 0; level < 80; ++level) deepest /= "d";
  write_bytes(deepest / "target.txt", "x");
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 48;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &small), 0);
  auto found = search("target");
  ::setrlimit(RLIMIT_NOFILE, &saved);
  ASSERT_TRUE(found) << found.error();
  EXPECT_EQ(relative_paths(*found, tree()),
            (std::vector<std::string>{fs::path(deepest / "target.txt").lexically_relative(tree()).string()}));
}

// A chain of nested folders "d/d/.../d" made level by level from the open
// parent, so that making it costs no more than walking it.
void make_folder_chain(const fs::path& top, int depth) {
  fs::create_directories(top);
  int folder = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  for (int level = 0; level < depth; ++level) {
    ASSERT_EQ(::mkdirat(folder, "d", 0777), 0) << level;
    int inner = ::openat(folder, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(folder);
    ASSERT_GE(inner, 0) << level;
    folder = inner;
  }
  int file = ::openat(folder, "needle_zx.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  ASSERT_GE(file, 0);
  ::close(file);
  ::close(folder);
}

TEST_F(ExplorerSearch, ADeepChainCostsWhatItsEntriesCost) {
  // Every level used to be resolved again from the root (canonical path,
  // then listing by full path): 1,000 levels took 48 s and 2,000 never
  // answered. Now the chain is walked like any other tree; the limit below is
  // far above what the walk needs, and an overrun stops the search.
  constexpr int kDepth = 2000;
  make_folder_chain(tree(), kDepth);
  std::string deepest_folder;
  for (int level = 0; level < kDepth; ++level) deepest_folder += level == 0 ? "d" : "/d";

  struct Case {
    std::string query;
    std::size_t count;
    std::size_t index;
    std::string path;
  };
  const Case cases[] = {
      {"needlezx", 1, 0, deepest_folder + "/needle_zx.txt"},
      // The file, then 300 of the 2,000 folders: equal scores and names, so
      // the shortest relative paths.
      {"d", 301, 1, "d"},
      {"d", 301, 300, deepest_folder.substr(0, 2 * 300 - 1)},
  };
  for (const auto& c : cases) {
    std::atomic<std::uint64_t> counter{1};
    auto running = std::async(std::launch::async, [&] {
      return search_directory_entries_in_path(tree().string(), c.query, false, counter, 1);
    });
    bool answered = running.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    if (!answered) counter = 2;
    auto found = running.get();
    ASSERT_TRUE(answered) << c.query << ": no answer within 60 s";
    ASSERT_TRUE(found) << c.query << ": " << found.error();
    ASSERT_EQ(found->size(), c.count) << c.query;
    EXPECT_EQ(relative_paths(*found, tree())[c.index], c.path) << c.query << " #" << c.index;
  }
}

TEST_F(ExplorerSearch, MatchesNamesCaseInsensitivelyAndRelativeToTheRootAsGiven) {
  write_bytes(tree() / "README.md", "x");
  auto found = search("RDM", false, tree().string() + "/");
  ASSERT_TRUE(found) << found.error();
  ASSERT_EQ(found->size(), 1u);
  EXPECT_EQ((*found)[0].path, tree().string() + "/README.md");
}

}  // namespace
}  // namespace nebri::explorer
