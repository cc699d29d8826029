// The shell's file-access operations for pages: strict arguments, and the
// home-folder scope, against a real temporary home.
#include "documents_test_support.h"
#include "lib/core/file_access.h"

namespace nebri {
namespace {

namespace fs = std::filesystem;
using documents::testing::read_bytes;
using documents::testing::snapshot;
using documents::testing::write_bytes;

// Both helpers pass the raw JSON through CommandArgs, so a test covers argument decoding and the
// home-folder check in one call. The command name given here is the one the expected error texts
// quote, so the two must change together.
class FileAccess : public documents::testing::TempHomeTest {
 protected:
  Status write(const json::Json& args) const {
    return write_scoped_text_file(app_, CommandArgs("fs|write_text_file", args));
  }
  Result<std::string> read(const json::Json& args) const {
    return read_scoped_text_file(app_, CommandArgs("fs|read_text_file", args));
  }
};

TEST_F(FileAccess, ABadWriteAnswersTheArgumentErrorAndLeavesTheFileAlone) {
  const std::string path = path_in_root("note.txt");
  write_bytes(path, "kept\n");
  // Taken after the file is seeded, so every later comparison expects "kept\n" to be there still;
  // a refused write that had already truncated the file would show up.
  const auto before = snapshot(root_);
  const std::string missing_contents =
      "invalid args `contents` for command `fs|write_text_file`: command fs|write_text_file missing required key contents";
  // The misspelt key `content` gives the same text as an absent `contents`, so an unknown key is
  // not reported as such. The array case holds both values in the right order and still lacks
  // `path`, because arguments are found by key and not by position.
  const struct {
    json::Json args;
    std::string error;
  } cases[] = {
      {{{"path", path}}, missing_contents},
      {{{"path", path}, {"content", "typo"}}, missing_contents},
      {{{"path", path}, {"contents", nullptr}},
       "invalid args `contents` for command `fs|write_text_file`: invalid type: null, expected a string"},
      {{{"path", path}, {"contents", 5}},
       "invalid args `contents` for command `fs|write_text_file`: invalid type: integer `5`, expected a string"},
      {{{"path", path}, {"contents", json::Json::array({"a"})}},
       "invalid args `contents` for command `fs|write_text_file`: invalid type: sequence, expected a string"},
      {{{"contents", "x"}},
       "invalid args `path` for command `fs|write_text_file`: command fs|write_text_file missing required key path"},
      {{{"path", 1}, {"contents", "x"}},
       "invalid args `path` for command `fs|write_text_file`: invalid type: integer `1`, expected a string"},
      {json::Json::array({path, "x"}),
       "invalid args `path` for command `fs|write_text_file`: command fs|write_text_file missing required key path"},
      // Both wrong: only the first key in order is reported.
      {{{"path", false}, {"contents", 2}},
       "invalid args `path` for command `fs|write_text_file`: invalid type: boolean `false`, expected a string"},
  };
  for (const auto& c : cases) {
    auto status = write(c.args);
    ASSERT_FALSE(status.ok()) << c.args.dump();
    EXPECT_EQ(status.error(), c.error) << c.args.dump();
    EXPECT_EQ(snapshot(root_), before) << c.args.dump();
  }
}

// The old text is longer than the new one on purpose: overwriting in place without truncating
// would leave "new text that is longer". The empty string is a valid value, unlike a missing or
// null one, and leaves an empty file.
TEST_F(FileAccess, AWriteInsideHomeReplacesTheFile) {
  const std::string path = path_in_root("note.txt");
  write_bytes(path, "old text that is longer\n");
  ASSERT_TRUE(write({{"path", path}, {"contents", "new"}}).ok());
  EXPECT_EQ(read_bytes(path), "new");
  ASSERT_TRUE(write({{"path", path}, {"contents", ""}}).ok());
  EXPECT_EQ(read_bytes(path), "");
}

TEST_F(FileAccess, PathsOutsideHomeAreRefusedBeforeAnyWrite) {
  // A sibling of the home folder whose name begins with the folder's own name, as /tmp/h gives
  // /tmp/h-outside.txt. A check that only compared string prefixes would take it for a path
  // inside.
  const fs::path outside = root_.parent_path() / (root_.filename().string() + "-outside.txt");
  for (const std::string& path : {outside.string(), path_in_root("../" + outside.filename().string()),
                                  root_.string(), std::string()}) {
    auto status = write({{"path", path}, {"contents", "x"}});
    ASSERT_FALSE(status.ok()) << path;
    // The text quotes the path as the caller gave it, with `..` unresolved, so the empty path ends
    // the message right after the colon and space.
    EXPECT_EQ(status.error(), "forbidden path: " + path);
  }
  EXPECT_FALSE(fs::exists(outside));
}

TEST_F(FileAccess, ReadDecodesStrictlyToo) {
  const std::string path = path_in_root("note.txt");
  write_bytes(path, "hi");
  // One read succeeds first, so the refusals below cannot come from reading being broken
  // altogether.
  EXPECT_EQ(read({{"path", path}}).value(), "hi");
  const struct {
    json::Json args;
    std::string error;
  } cases[] = {
      {json::Json::object(),
       "invalid args `path` for command `fs|read_text_file`: command fs|read_text_file missing required key path"},
      {{{"path", nullptr}}, "invalid args `path` for command `fs|read_text_file`: invalid type: null, expected a string"},
      {{{"path", "/etc/hostname"}}, "forbidden path: /etc/hostname"},
  };
  for (const auto& c : cases) {
    auto text = read(c.args);
    ASSERT_FALSE(text.ok()) << c.args.dump();
    EXPECT_EQ(text.error(), c.error) << c.args.dump();
  }
}

}  // namespace
}  // namespace nebri
