// read_file_text on huge files: the first 8,192 bytes decide "binary" before
// the rest is read, and memory that cannot be had is the command's error,
// never an abort. The files are sparse: they take no room on disk.
#include <fcntl.h>
#include <unistd.h>

#include "documents_test_support.h"
#include "lib/json_kinds.h"

namespace nebri::documents {
namespace {

namespace fs = std::filesystem;

class LargeRead : public testing::TempHomeTest {
 protected:
  // `prefix` followed by zero bytes up to `size`, without writing them.
  fs::path sparse_file(const std::string& name, const std::string& prefix, off_t size) {
    fs::path path = root_ / name;
    testing::write_bytes(path, prefix);
    EXPECT_EQ(::truncate(path.c_str(), size), 0);
    return path;
  }
  testing::InvokeOutcome read(const fs::path& path, testing::InvokeOptions options = {}) {
    return testing::run_invoke(root_, "read_file_text",
                               "{\"path\":" + json::dump_compact(json::Json(path.string())) + "}", options);
  }
};

TEST_F(LargeRead, BinaryIsDecidedBeforeTheRestIsRead) {
  struct Case {
    const char* name;
    off_t size;
  };
  const Case cases[] = {{"2 GiB", off_t{2} << 30}, {"1 TiB", off_t{1} << 40}};
  for (const auto& c : cases) {
    auto outcome = read(sparse_file("sparse.bin", "", c.size));
    EXPECT_EQ(outcome.exit_code, 1) << c.name;
    EXPECT_EQ(outcome.output, "Binary files cannot be opened.") << c.name;
    // Far below the file's size: it was never read whole.
    EXPECT_LT(outcome.peak_memory_kib, 200 * 1024) << c.name;
  }
}

TEST_F(LargeRead, AnAnswerThatCannotBeBuiltIsTheCommandsError) {
  // Zero bytes after the first 8,192 are text; as JSON each becomes six
  // characters, more than the memory the command is given.
  auto path = sparse_file("zeros-after-text.txt", std::string(8192, 'a'), 160 << 20);
  auto outcome = read(path, {.address_space = rlim_t{700} << 20});
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.output, "Cannot allocate memory (os error 12)");
}

TEST_F(LargeRead, AFileWhoseFirstZeroIsByte8193OpensAsText) {
  auto path = sparse_file("late-zero.txt", std::string(8192, 'a'), 8193);
  auto outcome = read(path);
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.output, "\"" + std::string(8192, 'a') + "\\u0000\"");
}

}  // namespace
}  // namespace nebri::documents
