// The page's file commands against a real temporary folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "documents/commands.h"
#include "lib/io_error.h"
#include "lib/json_files.h"
#include "documents_test_support.h"

namespace nebri::documents {
namespace {

using testing::mode_of;
using testing::names_in;
using testing::read_bytes;
using testing::write_bytes;

// Runs the read, write, query, create, rename and delete commands on a real temporary folder, so
// that links, pipes, modes and size limits behave as the system makes them. Most tests are tables
// whose rows give an input and either the value or the exact error text expected. Listings and
// contents are checked after the calls to show that refusals changed nothing. Rows of one table
// share the folder, so some depend on what earlier rows left there.
class DocumentsFileCommands : public testing::TempHomeTest {};

// Both texts are tied to ENOENT and EEXIST by the last test here, so the tables can compare whole
// strings.
const std::string kNotFound = "No such file or directory (os error 2)";
const std::string kExists = "File exists (os error 17)";

TEST_F(DocumentsFileCommands, ReadFileTextTable) {
  // Exactly as long as the stretch searched for NUL. A NUL at index 8191 makes the file binary;
  // one at index 8192 is past the search and, being valid UTF-8, reads as text.
  std::string clean(8192, 'a');
  struct Case {
    const char* name;
    std::string bytes;  // written to the file unless `setup` makes the path
    const char* expected_error;
    // Rows that give no bound are read without a practical limit.
    std::size_t max_bytes = SIZE_MAX;
  };
  // The UTF-8 check covers the whole file, not just the first 8192 bytes, as the 0xFF row shows.
  // With a bound of 4, four bytes pass and five do not. Strings holding a NUL are built with an
  // explicit length, because a plain literal would end at the NUL.
  const Case cases[] = {
      {"empty", "", nullptr},
      {"plain with CRLF", "a\r\nb", nullptr},
      {"byte-order mark kept", "\xef\xbb\xbfhi", nullptr},
      {"NUL inside the first 8192 bytes", clean.substr(0, 8191) + std::string(1, '\0'),
       "Binary files cannot be opened."},
      {"NUL first", std::string("\0x", 2), "Binary files cannot be opened."},
      {"NUL at byte 8192 is text", clean + std::string(1, '\0') + "z", nullptr},
      {"0xFF after 8192 clean bytes", clean + "\xff", "This file is not valid UTF-8 text."},
      {"overlong slash", "a\xc0\xaf", "This file is not valid UTF-8 text."},
      {"overlong three bytes", "\xe0\x80\xaf", "This file is not valid UTF-8 text."},
      {"surrogate", "\xed\xa0\x80", "This file is not valid UTF-8 text."},
      {"above U+10FFFF", "\xf4\x90\x80\x80", "This file is not valid UTF-8 text."},
      {"cut short", "ok\xe2\x82", "This file is not valid UTF-8 text."},
      {"four-byte and U+10FFFF", "\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf", nullptr},
      {"under the bound", "abc", nullptr, 4},
      {"at the bound", "abcd", nullptr, 4},
      {"over the bound", "abcde", kFileTooLargeText, 4},
      // The size decides before the bytes are looked at.
      {"binary over the bound", std::string("\0abcde", 6), kFileTooLargeText, 4},
      {"binary under the bound", std::string("\0a", 2), "Binary files cannot be opened.", 4},
      {"not UTF-8 under the bound", "\xff", "This file is not valid UTF-8 text.", 4},
  };
  for (const auto& c : cases) {
    std::string path = path_in_root("case.txt");
    write_bytes(path, c.bytes);
    auto text = read_file_text(path, c.max_bytes);
    // A null expected error marks a row that must succeed and give back the very bytes written,
    // byte-order mark and CRLF included.
    if (c.expected_error == nullptr) {
      ASSERT_TRUE(text.ok()) << c.name << ": " << text.error();
      EXPECT_EQ(*text, c.bytes) << c.name;
    } else {
      ASSERT_FALSE(text.ok()) << c.name;
      EXPECT_EQ(text.error(), c.expected_error) << c.name;
    }
  }
}

TEST_F(DocumentsFileCommands, ReadFileTextRefusesWhatIsNotAFile) {
  std::string fifo = path_in_root("pipe");
  // Nobody opens the other end of this pipe, so a plain blocking open for reading would wait
  // forever.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string link = path_in_root("link");
  write_bytes(root_ / "target.txt", "through the link");
  ASSERT_EQ(::symlink((root_ / "target.txt").c_str(), link.c_str()), 0);

  EXPECT_EQ(read_file_text(root_.string()).error(), "Path is not a file.");
  EXPECT_EQ(read_file_text(path_in_root("missing")).error(), "Path is not a file.");
  // A size bound does not change the answer for a missing path.
  EXPECT_EQ(read_file_text(path_in_root("missing"), 4).error(), "Path is not a file.");
  EXPECT_EQ(read_file_text(fifo).error(), "Path is not a file.");  // and does not hang
  EXPECT_EQ(read_file_text(link).value(), "through the link");
  // Cut at the NUL, this path would name the readable link above; the error shows that it is
  // refused instead of shortened.
  EXPECT_EQ(read_file_text(link + std::string(1, '\0') + "x").error(), kNulInPathText);
}

TEST_F(DocumentsFileCommands, WriteFileTextLeavesExactBytesAndKeepsMode) {
  std::string path = path_in_root("doc.txt");
  // The mark, the CRLF and the length would each expose a write that translates text or stops
  // early.
  std::string contents = "\xef\xbb\xbfline\r\n" + std::string(100000, 'x');
  ASSERT_TRUE(write_file_text(path, contents).ok());
  EXPECT_EQ(read_bytes(path), contents);
  EXPECT_EQ(mode_of(path), 0644u);  // 0666 less the umask

  // A new file came out as 0644 above, so finding 0640 after the next write shows that the mode
  // was carried over from the existing file.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(write_file_text(path, "short").ok());
  EXPECT_EQ(read_bytes(path), "short");
  EXPECT_EQ(mode_of(path), 0640u);
  EXPECT_EQ(names_in(root_), std::set<std::string>{"doc.txt"}) << "no temporary file stays";
}

TEST_F(DocumentsFileCommands, WriteFileTextFailingPartWayKeepsTheOldFile) {
  std::string path = path_in_root("doc.txt");
  write_bytes(path, "the old content");
  // The lambda ends the life of the limit before the checks run, so only the write happens under
  // it. The 100000 bytes cannot fit in 4096, which makes the write fail after it has begun.
  Status status = [&] {
    testing::FileSizeLimit limit(4096);
    return write_file_text(path, std::string(100000, 'n'));
  }();
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "File too large (os error 27)");
  // The old text can survive only if the target is not truncated before the new content has been
  // written in full.
  EXPECT_EQ(read_bytes(path), "the old content");
  EXPECT_EQ(names_in(root_), std::set<std::string>{"doc.txt"});
}

TEST_F(DocumentsFileCommands, WriteFileTextThroughLinksAndHardLinks) {
  std::string target = path_in_root("target.txt");
  std::string link = path_in_root("link.txt");
  write_bytes(target, "old");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  ASSERT_TRUE(write_file_text(link, "new").ok());
  EXPECT_EQ(read_bytes(target), "new");
  struct stat info {};
  // lstat looks at the link itself; stat would follow it and report the target, hiding a link that
  // had been replaced by a file.
  ASSERT_EQ(::lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";

  std::string second = path_in_root("second-name.txt");
  // Putting a new file in place of this name would split the pair and leave `target.txt` with
  // "new". Reading "shared" through the other name shows that the write went into the existing
  // file.
  ASSERT_EQ(::link(target.c_str(), second.c_str()), 0);
  ASSERT_TRUE(write_file_text(second, "shared").ok());
  EXPECT_EQ(read_bytes(target), "shared") << "both names still share one file";

  std::string dangling = path_in_root("dangling.txt");
  // The link's target does not exist yet; writing through the link creates it.
  ASSERT_EQ(::symlink(path_in_root("created-by-link.txt").c_str(), dangling.c_str()), 0);
  ASSERT_TRUE(write_file_text(dangling, "via").ok());
  EXPECT_EQ(read_bytes(root_ / "created-by-link.txt"), "via");
}

TEST_F(DocumentsFileCommands, WriteFileTextRefusals) {
  struct Case {
    const char* name;
    std::string path;
    std::string error;
  };
  // A bare name has no folder part and is refused, not taken relative to the working directory.
  // The NUL row would create a file named `a` if the path were cut, which the listing after the
  // loop would show.
  const Case cases[] = {
      {"missing parent", path_in_root("gone/doc.txt"), "Parent folder does not exist."},
      {"bare file name", "doc.txt", "Parent folder does not exist."},
      {"parent is a file", path_in_root("file.txt") + "/doc.txt", "Parent folder does not exist."},
      {"a folder", root_.string(), "Is a directory (os error 21)"},
      {"NUL", path_in_root("a") + std::string(1, '\0'), kNulInPathText},
  };
  // Needed before the loop: the row whose parent is a file relies on it, and its content must come
  // through unharmed.
  write_bytes(root_ / "file.txt", "keep");
  for (const auto& c : cases) {
    auto status = write_file_text(c.path, "data");
    ASSERT_FALSE(status.ok()) << c.name;
    EXPECT_EQ(status.error(), c.error) << c.name;
  }
  EXPECT_EQ(names_in(root_), std::set<std::string>{"file.txt"});
  EXPECT_EQ(read_bytes(root_ / "file.txt"), "keep");
}

TEST_F(DocumentsFileCommands, WriteFileTextInPlaceWhereTheFolderTakesNoNewFiles) {
  // Permission bits do not hold root back, so the locked folder below would not be locked.
  if (::geteuid() == 0) GTEST_SKIP() << "root may create files in any folder";
  std::string path = path_in_root("locked/doc.txt");
  write_bytes(path, "old");
  // Mode 0555 forbids new entries in the folder, while the file in it stays writable. A write that
  // needs a temporary file beside the target cannot work here, so the content has to go straight
  // into the file.
  ASSERT_EQ(::chmod((root_ / "locked").c_str(), 0555), 0);
  EXPECT_TRUE(write_file_text(path, "new").ok());
  EXPECT_EQ(read_bytes(path), "new");
}

TEST_F(DocumentsFileCommands, KindSizeAndFingerprint) {
  write_bytes(root_ / "file.txt", "12345");
  ASSERT_EQ(::symlink((root_ / "file.txt").c_str(), path_in_root("file-link").c_str()), 0);
  ASSERT_EQ(::symlink(root_.c_str(), path_in_root("folder-link").c_str()), 0);
  ASSERT_EQ(::symlink(path_in_root("nowhere").c_str(), path_in_root("broken").c_str()), 0);
  ASSERT_EQ(::mkfifo(path_in_root("pipe").c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string kind;
    std::string size;         // value or error text of file_byte_length
    std::string fingerprint;  // length or error text of file_fingerprint
  };
  // The first string is relative to the root, and an empty one names the root itself. Links are
  // followed, so a broken link is "other". For a broken link or a missing path file_fingerprint
  // gives the system's error, while file_byte_length gives one text for whatever is not a file.
  const std::pair<std::string, Case> cases[] = {
      {"file.txt", {"file", "file", "5", "5"}},
      {"file-link", {"link to a file", "file", "5", "5"}},
      {"", {"folder", "directory", "Path is not a file.", "Path is not a file."}},
      {"folder-link", {"link to a folder", "directory", "Path is not a file.", "Path is not a file."}},
      {"broken", {"broken link", "other", "Path is not a file.", kNotFound}},
      {"missing", {"missing", "other", "Path is not a file.", kNotFound}},
      {"pipe", {"pipe", "other", "Path is not a file.", "Path is not a file."}},
  };
  for (const auto& [name, c] : cases) {
    std::string path = path_in_root(name);
    EXPECT_EQ(path_kind(path), c.kind) << c.name;
    auto size = file_byte_length(path);
    // Value and error are folded into one string so that a single column can hold either.
    EXPECT_EQ(size.ok() ? std::to_string(*size) : size.error(), c.size) << c.name;
    auto print = file_fingerprint(path);
    EXPECT_EQ(print.ok() ? std::to_string(print->length) : print.error(), c.fingerprint) << c.name;
  }
  // path_kind has no error to return, so a path with a NUL falls under "other", even though the
  // part before it names a real file.
  EXPECT_EQ(path_kind(path_in_root("file.txt") + std::string(1, '\0')), "other");
}

TEST_F(DocumentsFileCommands, FingerprintMillisecondsFromNanosecondTime) {
  std::string path = path_in_root("timed.txt");
  write_bytes(path, "");
  struct Case {
    timespec time;
    std::optional<std::uint64_t> expected;
  };
  // Nanoseconds are cut down to milliseconds, not rounded: 123999999 gives 123, hence 1765720000 *
  // 1000 + 123, and 999999 gives 0. The last row is half a second before the epoch, which the
  // unsigned field cannot hold, so the time is left empty while the call still succeeds.
  const Case cases[] = {
      {{1765720000, 123999999}, 1765720000123u},
      {{0, 999999}, 0u},
      {{0, 1000000}, 1u},
      {{-1, 500000000}, std::nullopt},  // before the epoch
  };
  for (const auto& c : cases) {
    // utimensat takes the access time first and the modification time second; both get the same
    // value.
    timespec times[2] = {c.time, c.time};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    auto print = file_fingerprint(path);
    ASSERT_TRUE(print.ok());
    EXPECT_EQ(print->length, 0u);
    EXPECT_EQ(print->modifiedMs, c.expected) << c.time.tv_sec << "." << c.time.tv_nsec;
  }
}

TEST_F(DocumentsFileCommands, CreateFileAndFolder) {
  write_bytes(root_ / "taken.txt", "keep");
  ASSERT_EQ(::symlink(root_.c_str(), path_in_root("folder-link").c_str()), 0);
  struct Case {
    const char* name;
    bool folder;
    std::string directory;
    std::string entry;
    std::string expected;  // "" for success; then `created` exists
    std::string created;
  };
  std::string dir = root_.string();
  // Trimming covers multi-byte spaces as well as ASCII ones. The blank name is paired with a
  // missing folder to show that the name is checked first. The "existing folder" row needs the
  // `sub` made by the row before it. A name of `a/b` does not create `a`, and `/inside` is placed
  // under the given directory, not at the file system root.
  const Case cases[] = {
      {"trimmed name", false, dir, " \t\xe3\x80\x80new.txt\xc2\xa0\n", "", "new.txt"},
      {"blank name before the folder check", false, path_in_root("missing"), " \xe2\x80\x83 ",
       "Name is required.", ""},
      {"existing file name", false, dir, "taken.txt", kExists, ""},
      {"directory is a file", false, path_in_root("taken.txt"), "x", "Path is not a directory.", ""},
      {"through a link to a folder", false, path_in_root("folder-link"), "via-link.txt", "",
       "via-link.txt"},
      {"NUL in the name", false, dir, std::string("a\0b", 3), kNulInPathText, ""},
      {"folder", true, dir, " sub ", "", "sub"},
      {"existing folder", true, dir, "sub", kExists, ""},
      {"nested without parent", true, dir, "a/b", kNotFound, ""},
      {"absolute-looking name stays inside", true, dir, "/inside", "", "inside"},
  };
  for (const auto& c : cases) {
    Status status = c.folder ? create_folder(c.directory, c.entry) : create_file(c.directory, c.entry);
    EXPECT_EQ(status.ok() ? "" : status.error(), c.expected) << c.name;
    if (!c.created.empty()) {
      EXPECT_TRUE(std::filesystem::exists(root_ / c.created)) << c.name;
      if (!c.folder) {
        EXPECT_EQ(read_bytes(root_ / c.created), "") << c.name;
      }
    }
  }
  // Creating over an existing name must fail without emptying that file.
  EXPECT_EQ(read_bytes(root_ / "taken.txt"), "keep");
}

TEST_F(DocumentsFileCommands, RenamePath) {
  write_bytes(root_ / "a.txt", "A");
  write_bytes(root_ / "b.txt", "B");
  struct Case {
    const char* name;
    std::string path;
    std::string new_name;
    std::string expected;
  };
  // The row that really renames `a.txt` comes last because the others still need it as their
  // source. Trimming happens before the dot check, so " .. " is refused too. Renaming to the same
  // name succeeds, although that name is of course taken.
  const Case cases[] = {
      {"blank name", path_in_root("a.txt"), "  ", "Name is required."},
      {"root", "/", "x", "Cannot rename this path."},
      {"empty path", "", "x", "Cannot rename this path."},
      {"existing name is never replaced", path_in_root("a.txt"), "b.txt", kExists},
      {"separator", path_in_root("a.txt"), "sub/c.txt", "Name must not contain a path separator."},
      {"absolute name", path_in_root("a.txt"), "/tmp/c.txt", "Name must not contain a path separator."},
      {"dot", path_in_root("a.txt"), ".", "Name must not be \".\" or \"..\"."},
      {"dot dot", path_in_root("a.txt"), " .. ", "Name must not be \".\" or \"..\"."},
      {"NUL", path_in_root("a.txt"), std::string("c\0.txt", 6), kNulInPathText},
      {"missing source", path_in_root("none.txt"), "c.txt", kNotFound},
      {"same name", path_in_root("a.txt"), "a.txt", ""},
      {"trimmed new name", path_in_root("a.txt"), "  c.txt ", ""},
  };
  for (const auto& c : cases) {
    Status status = rename_path(c.path, c.new_name);
    EXPECT_EQ(status.ok() ? "" : status.error(), c.expected) << c.name;
  }
  EXPECT_EQ(names_in(root_), (std::set<std::string>{"b.txt", "c.txt"}));
  EXPECT_EQ(read_bytes(root_ / "b.txt"), "B");
  EXPECT_EQ(read_bytes(root_ / "c.txt"), "A");
}

TEST_F(DocumentsFileCommands, DeletePath) {
  write_bytes(root_ / "tree/inner/file.txt", "x");
  write_bytes(root_ / "kept/file.txt", "kept");
  write_bytes(root_ / "file.txt", "x");
  // Both links point into `kept`, which is itself not deleted by the table, so its content shows
  // whether a deletion followed a link.
  ASSERT_EQ(::symlink((root_ / "kept").c_str(), path_in_root("folder-link").c_str()), 0);
  ASSERT_EQ(::symlink((root_ / "kept/file.txt").c_str(), path_in_root("file-link").c_str()), 0);
  ASSERT_EQ(::symlink(path_in_root("nowhere").c_str(), path_in_root("broken").c_str()), 0);
  struct Case {
    std::string name;
    std::string expected;
  };
  // A trailing slash normally makes the system resolve a link to its folder; here the link itself
  // must go. A broken link is reported as not existing and stays, which is why it is still in the
  // listing below.
  const Case cases[] = {
      {"tree", ""},          {"file.txt", ""},  {"folder-link/", ""}, {"file-link", ""},
      {"broken", "Path does not exist."}, {"missing", "Path does not exist."},
  };
  for (const auto& c : cases) {
    Status status = delete_path(path_in_root(c.name));
    EXPECT_EQ(status.ok() ? "" : status.error(), c.expected) << c.name;
  }
  EXPECT_EQ(names_in(root_), (std::set<std::string>{"broken", "kept"}));
  EXPECT_EQ(read_bytes(root_ / "kept/file.txt"), "kept") << "links never take their targets along";
  // Cut at the NUL, the path would name the real folder `kept` and delete it.
  EXPECT_EQ(delete_path(path_in_root("kept") + std::string(1, '\0')).error(), kNulInPathText);
  EXPECT_TRUE(std::filesystem::exists(root_ / "kept"));
}

TEST_F(DocumentsFileCommands, DeletePathRefusesDotComponentsBeforeRemovingAnything) {
  write_bytes(root_ / "outer/dir/inner/file.txt", "x");
  write_bytes(root_ / "outer/beside.txt", "beside");
  ASSERT_EQ(::symlink((root_ / "outer/dir").c_str(), path_in_root("dir-link").c_str()), 0);
  // Each path ends in a dot component once trailing slashes are set aside. `outer/dir/..` leads to
  // `outer` itself, so `beside.txt` is there to reveal a deletion that climbed one level too high.
  const std::string paths[] = {
      path_in_root("outer/dir/."),      path_in_root("outer/dir/.."),
      path_in_root("outer/dir/./"),     path_in_root("outer/dir/..//"),
      path_in_root("dir-link/."),       path_in_root("outer/dir/inner/../.."),
  };
  for (const auto& path : paths) {
    Status status = delete_path(path);
    EXPECT_EQ(status.ok() ? "" : status.error(), "Cannot delete this path.") << path;
  }
  EXPECT_EQ(read_bytes(root_ / "outer/dir/inner/file.txt"), "x");
  EXPECT_EQ(read_bytes(root_ / "outer/beside.txt"), "beside");
  // A "." in the middle still names the folder below it.
  EXPECT_TRUE(delete_path(path_in_root("outer/./dir")).ok());
  EXPECT_EQ(names_in(root_ / "outer"), (std::set<std::string>{"beside.txt"}));
}

TEST(DocumentsIoErrorText, SystemDescriptionAndNumber) {
  // The numbers are those of Linux, so these texts hold on that platform.
  EXPECT_EQ(io_error_text(ENOENT), kNotFound);
  EXPECT_EQ(io_error_text(EEXIST), kExists);
  EXPECT_EQ(io_error_text(EACCES), "Permission denied (os error 13)");
}

}  // namespace
}  // namespace nebri::documents
