// The atomic JSON writer, the tolerant reader and the data folders.
#include <sys/stat.h>
#include <unistd.h>

#include "documents/data_folders.h"
#include "lib/json_files.h"
#include "documents/records.h"
#include "documents_test_support.h"

namespace nebri::documents {
namespace {

using testing::mode_of;
using testing::names_in;
using testing::read_bytes;
using testing::write_bytes;

// Runs the JSON file functions against real files and compares bytes, folder listings, mode bits
// and error texts afterwards. The write tests go from a successful write through replacement to
// failures, where the earlier target and its folder must come out unchanged. The read test treats
// a file as present only if both its syntax and its record are good. The last test checks which
// folders each path lookup creates, and with what mode.
class DocumentsJsonFiles : public testing::TempHomeTest {};

TEST_F(DocumentsJsonFiles, AtomicWriteCreatesTheFolderChainAndLeavesOnlyTheTarget) {
  std::filesystem::path target = root_ / "a" / "b" / "c" / "editor-state.json";
  FileFingerprint print{7, 9};
  ASSERT_TRUE(write_json_atomic(target, print).ok());
  EXPECT_EQ(read_bytes(target), "{\"length\":7,\"modifiedMs\":9}\n");
  // The listing is compared as a whole set, so a temporary file left beside the target would fail
  // here.
  EXPECT_EQ(names_in(target.parent_path()), std::set<std::string>{"editor-state.json"});
  EXPECT_EQ(mode_of(root_ / "a" / "b"), 0755u);
  EXPECT_EQ(mode_of(target), 0644u);
}

TEST_F(DocumentsJsonFiles, AtomicWriteReplacesWithTheNewFilesMode) {
  std::filesystem::path target = root_ / "state.json";
  write_bytes(target, "old");
  // The old file gets a mode unlike the default, so the 0644 below shows that replacing takes the
  // new file's mode and does not carry over the old one.
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  ASSERT_TRUE(write_json_atomic(target, std::string_view("{}")).ok());
  EXPECT_EQ(read_bytes(target), "{}\n");
  EXPECT_EQ(mode_of(target), 0644u);
  // The first number of the pair is the file's mode: the same target goes from 0644 to 0600.
  ASSERT_TRUE(write_json_atomic(target, std::string_view("[]"), {0600, 0700}).ok());
  EXPECT_EQ(mode_of(target), 0600u);
}

TEST_F(DocumentsJsonFiles, AtomicWriteFailuresLeaveNoTemporaryFile) {
  struct Case {
    const char* name;
    std::filesystem::path target;
    std::string error;
  };
  write_bytes(root_ / "file", "x");
  std::filesystem::create_directories(root_ / "folder" / "inside");
  // The last two cases differ by one level. Creating "file" itself meets an existing entry (error
  // 17), while creating "file/sub" has to pass through a regular file (error 20).
  const Case cases[] = {
      {"no parent", "/", "Invalid state path."},
      {"empty", "", "Invalid state path."},
      {"target is a folder", root_ / "folder", "Is a directory (os error 21)"},
      {"parent is a file", root_ / "file" / "x.json", "File exists (os error 17)"},
      // The deepest folder is tried first, as the kernel would answer for it.
      {"a file above the parent", root_ / "file" / "sub" / "x.json", "Not a directory (os error 20)"},
  };
  for (const auto& c : cases) {
    Status status = write_json_atomic(c.target, std::string_view("{}"));
    ASSERT_FALSE(status.ok()) << c.name;
    EXPECT_EQ(status.error(), c.error) << c.name;
  }
  // All the cases share this root, so one check after the loop finds a temporary file left by any
  // of them here.
  EXPECT_EQ(names_in(root_), (std::set<std::string>{"file", "folder"}));
  EXPECT_EQ(names_in(root_ / "folder"), std::set<std::string>{"inside"});
  EXPECT_EQ(read_bytes(root_ / "file"), "x");
}

TEST_F(DocumentsJsonFiles, AtomicWriteFailingPartWayKeepsTheOldTarget) {
  std::filesystem::path target = root_ / "manifest.json";
  write_bytes(target, "{\"old\":true}\n");
  Status status = [&] {
    // The limit lives only inside the lambda, so it is gone before the checks below. The text is
    // 5,000 characters plus two quotes, well over 1,024 bytes, so the write fails after the target
    // already exists.
    testing::FileSizeLimit limit(1024);
    return write_json_atomic(target, std::string_view("\"" + std::string(5000, 'x') + "\""));
  }();
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "File too large (os error 27)");
  EXPECT_EQ(read_bytes(target), "{\"old\":true}\n");
  EXPECT_EQ(names_in(root_), std::set<std::string>{"manifest.json"});
}

TEST(DocumentsTemporaryFileName, NameProcessAndNanoseconds) {
  struct Case {
    std::filesystem::path target;
    timespec now;
    const char* expected;
  };
  // The number is seconds times 1,000,000,000 plus nanoseconds, so {1, 5} gives 1000000005. A name
  // that is not UTF-8, or "..", falls back to "state.json", and a time before 1970 counts as 0.
  // The last case needs 21 digits, more than 64 bits hold, so the sum must be made in a wider
  // type.
  const Case cases[] = {
      {"/c/editor-state.json", {1765720000, 123456789}, ".editor-state.json.4711.1765720000123456789.tmp"},
      {"/c/bad\xff.json", {1, 5}, ".state.json.4711.1000000005.tmp"},
      {"/c/..", {1, 0}, ".state.json.4711.1000000000.tmp"},
      {"/c/x.json", {-5, 0}, ".x.json.4711.0.tmp"},
      {"/c/far", {253402300799, 999999999}, ".far.4711.253402300799999999999.tmp"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(temporary_file_name(c.target, 4711, c.now), c.expected) << c.target;
  }
}

TEST_F(DocumentsJsonFiles, TargetNamedInNonUtf8IsWritten) {
  // The byte 0xfe occurs in no UTF-8 text. Only the temporary name falls back; the target must
  // keep its exact bytes.
  std::filesystem::path target = root_ / "sub" / "n\xfe.json";
  ASSERT_TRUE(write_json_atomic(target, std::string_view("1")).ok());
  EXPECT_EQ(names_in(target.parent_path()), std::set<std::string>{"n\xfe.json"});
}

TEST_F(DocumentsJsonFiles, ReadJsonFileIsAbsentOnAnyFault) {
  struct Case {
    const char* name;
    std::string bytes;
    bool reads;
  };
  // White space after the value is accepted, but a byte-order mark before it is not. The last two
  // cases are refused for the record's sake: a required key is missing, or a key comes twice.
  const Case cases[] = {
      {"record and line feed", "{\"length\":1}\n", true},
      {"trailing white space", "{\"length\":1} \r\n\t", true},
      {"byte-order mark", "\xef\xbb\xbf{\"length\":1}", false},
      {"empty", "", false},
      {"trailing character", "{\"length\":1}\n;", false},
      {"missing required key", "{\"modifiedMs\":1}", false},
      {"repeated key", "{\"length\":1,\"length\":1}", false},
  };
  for (const auto& c : cases) {
    write_bytes(root_ / "f.json", c.bytes);
    auto record = read_json_file(root_ / "f.json", file_fingerprint_from_json);
    EXPECT_EQ(record.has_value(), c.reads) << c.name;
  }
  EXPECT_FALSE(read_json_file(root_ / "none.json", file_fingerprint_from_json));
  EXPECT_FALSE(read_json_file(root_, file_fingerprint_from_json));
  // Opening a pipe for reading normally blocks until a writer comes, and none does here, so the
  // reader must give up without waiting.
  ASSERT_EQ(::mkfifo((root_ / "pipe.json").c_str(), 0600), 0);
  EXPECT_FALSE(read_json_file(root_ / "pipe.json", file_fingerprint_from_json));
}

TEST_F(DocumentsJsonFiles, DataFolders) {
  auto state = state_file_path(app_);
  ASSERT_TRUE(state.ok());
  EXPECT_EQ(*state, state_file());
  EXPECT_TRUE(std::filesystem::is_directory(config_dir()));
  // Asking for the state file creates the config folder only; the session folder waits for its own
  // lookup.
  EXPECT_FALSE(std::filesystem::exists(session_dir()));

  auto session = session_store_directory(app_);
  ASSERT_TRUE(session.ok());
  EXPECT_EQ(*session, session_dir());
  EXPECT_TRUE(std::filesystem::is_directory(tabs_dir()));
  EXPECT_EQ(mode_of(session_dir()), 0700u);
  EXPECT_EQ(mode_of(tabs_dir()), 0700u);

  AppHandle unknown;
  EXPECT_EQ(state_file_path(unknown).error(), "unknown path");
  EXPECT_EQ(session_store_directory(unknown).error(), "unknown path");

  write_bytes(root_ / "blocked", "a file where a folder belongs");
  AppHandle blocked;
  // The config home is a regular file, so no folder can be made beneath it.
  blocked.config_home = root_ / "blocked";
  EXPECT_EQ(session_store_directory(blocked).error(), "Not a directory (os error 20)");
}

}  // namespace
}  // namespace nebri::documents
