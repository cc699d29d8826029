// Refused calls through the real registry leave the disk byte for byte as
// it was.
#include "documents_test_support.h"
#include "lib/json_kinds.h"

namespace nebri::documents {
namespace {

using testing::snapshot;

// Sends commands by name with JSON arguments and checks the exit code, the printed result or
// error, and the files afterwards. Two tests set up good data, take a snapshot and compare it
// after each refused call, so a partial write would show. The last one follows a tab record
// through a full save, a read and a view-state save to check which keys survive.
class DocumentsInvoke : public testing::TempHomeTest {
 protected:
  // Passing the fixture's root makes successive calls in one test work on the files that earlier
  // calls left.
  testing::InvokeOutcome invoke(const std::string& command, const std::string& args) {
    return testing::run_invoke(root_, command, args);
  }
};

TEST_F(DocumentsInvoke, RefusedCallsLeaveTheStoreUnchanged) {
  // A command with nothing to return prints `null`. These two saves must succeed first, so that
  // the refused calls have stored data they could damage.
  ASSERT_EQ(invoke("save_window_geometry", R"({"width":800,"height":600,"x":1,"y":2,"maximized":false})")
                .output,
            "null");
  ASSERT_EQ(invoke("save_open_file_session",
                   R"({"paths":[],"activePath":null,"tabs":[{"id":"a","text":"A"}],"tabOrder":["a"],"activeTabId":"a"})")
                .output,
            "null");
  auto before = snapshot(config_dir());
  ASSERT_FALSE(before.empty());

  const std::string full = "save_open_file_session";
  const std::string view = "save_open_file_session_view_state";
  struct Case {
    std::string command;
    std::string args;
    std::string output;
  };
  // Unless noted here, rows fail while the arguments are decoded, and the text names the argument
  // at fault. In the third row tab "a" is valid, yet the -1 in tab "b" refuses the whole call. The
  // row with `not-stored` decodes well and is refused by the command: "a" has content from the
  // earlier save, the other id has none. Some rows omit `activePath` and `activeTabId`, and no
  // error mentions them.
  const Case cases[] = {
      {full, R"({"paths":[],"tabs":null,"tabOrder":[]})",
       "invalid args `tabs` for command `save_open_file_session`: invalid type: null, expected a sequence"},
      {full, R"({"paths":[],"tabs":[5],"tabOrder":[]})",
       "invalid args `tabs` for command `save_open_file_session`: invalid type: integer `5`, expected struct SavedTabState"},
      {full, R"({"paths":[],"tabs":[{"id":"a"},{"id":"b","selectionStart":-1}],"tabOrder":["a","b"]})",
       "invalid args `tabs` for command `save_open_file_session`: invalid value: integer `-1`, expected u64"},
      {full, R"({"paths":[],"tabs":[{"id":"a","diskFingerprint":{}}],"tabOrder":["a"]})",
       "invalid args `tabs` for command `save_open_file_session`: missing field `length`"},
      {full, R"({"paths":[],"tabs":[]})",
       "invalid args `tabOrder` for command `save_open_file_session`: command save_open_file_session missing required key tabOrder"},
      {full, R"({"paths":[],"tabs":[],"tabOrder":["a","not-stored"],"activeTabId":null})",
       "A tab in tabOrder has no stored content."},
      {view, R"({"tabs":[{"id":5}]})",
       "invalid args `tabs` for command `save_open_file_session_view_state`: invalid type: integer `5`, expected a string"},
      {view, R"({"tabs":{"id":"a"}})",
       "invalid args `tabs` for command `save_open_file_session_view_state`: invalid type: map, expected a sequence"},
      {"save_window_geometry", R"({"width":-1,"height":600,"x":1,"y":2,"maximized":false})",
       "invalid args `width` for command `save_window_geometry`: invalid value: integer `-1`, expected u32"},
      {"save_workspace_state", R"({"workspacePath":5,"sidebarWidth":200})",
       "invalid args `workspacePath` for command `save_workspace_state`: invalid type: integer `5`, expected a string"},
  };
  for (const auto& c : cases) {
    testing::InvokeOutcome outcome = invoke(c.command, c.args);
    EXPECT_EQ(outcome.exit_code, 1) << c.args;
    EXPECT_EQ(outcome.output, c.output) << c.args;
    // Compared with the one snapshot from before the loop, so changes cannot build up unnoticed
    // from row to row.
    EXPECT_EQ(snapshot(config_dir()), before) << c.args;
  }
}

TEST_F(DocumentsInvoke, DeletingThroughADotComponentRemovesNothing) {
  testing::write_bytes(root_ / "work/dir/file.txt", "x");
  testing::write_bytes(root_ / "work/beside.txt", "y");
  auto before = snapshot(root_ / "work");
  // Both dot components are tried with and without a trailing slash. `/..` would reach `work`
  // itself, so the snapshot covers that folder and not just `dir`.
  for (const char* last : {"/.", "/..", "/./", "/../"}) {
    // The ending is added as text because the path operator `/` would treat "/." as an absolute
    // path and drop everything before it.
    std::string path = (root_ / "work/dir").string() + last;
    auto outcome = invoke("delete_path", json::Json{{"path", path}}.dump());
    EXPECT_EQ(outcome.exit_code, 1) << path;
    EXPECT_EQ(outcome.output, "Cannot delete this path.") << path;
    EXPECT_EQ(snapshot(root_ / "work"), before) << path;
  }
}

// The keys of every object in `list`, in order, one text per object.
std::vector<std::string> keys_of_each(const json::Json& list) {
  std::vector<std::string> all;
  for (const auto& object : list) {
    std::string keys;
    // This relies on items() giving the keys in written order: `contentFile` after `title` would
    // not come out of a sorted object.
    for (const auto& [key, value] : object.items()) keys += (keys.empty() ? "" : ",") + key;
    all.push_back(keys);
  }
  return all;
}

TEST_F(DocumentsInvoke, TabRecordsCarryExactlyTheirDeclaredKeysAndOldExtraKeysAreDropped) {
  // The two lists differ in one place: the manifest names a `contentFile` where the joined record
  // carries `text` and `savedText`.
  const std::string manifest_keys =
      "id,path,title,contentFile,lineEnding,savedLineEnding,encoding,savedEncoding,lightweightMode,"
      "scrollTop,scrollLeft,selectionStart,selectionEnd,diskFingerprint";
  const std::string tab_keys =
      "id,path,title,text,savedText,lineEnding,savedLineEnding,encoding,savedEncoding,lightweightMode,"
      "scrollTop,scrollLeft,selectionStart,selectionEnd,diskFingerprint";
  // A page of an earlier build sent a top line with the tab: taken, not kept.
  ASSERT_EQ(invoke("save_open_file_session",
                   R"({"paths":[],"activePath":null,"tabs":[{"id":"a","text":"A","scrollTop":240.5,)"
                   R"("topLine":11,"topLineOffset":-18.5}],"tabOrder":["a"],"activeTabId":"a"})")
                .output,
            "null");
  auto manifest = json::Json::parse(testing::read_bytes(manifest_file()));
  EXPECT_EQ(keys_of_each(manifest["tabs"]), std::vector<std::string>{manifest_keys});
  auto state = json::Json::parse(invoke("saved_app_state", "{}").output);
  EXPECT_EQ(keys_of_each(state["sessionTabs"]), std::vector<std::string>{tab_keys});
  // The declared scroll position sent along with the extra keys is kept.
  EXPECT_EQ(state["sessionTabs"][0]["scrollTop"], 240.5);

  // A manifest written by that build still reads, and its next write drops the keys.
  manifest["tabs"][0]["topLine"] = 11;
  manifest["tabs"][0]["topLineOffset"] = -18.5;
  // Puts the extra keys on disk directly, since the save above did not store them.
  testing::write_bytes(manifest_file(), manifest.dump() + "\n");
  state = json::Json::parse(invoke("saved_app_state", "{}").output);
  ASSERT_EQ(state["sessionTabs"].size(), 1u);
  EXPECT_EQ(keys_of_each(state["sessionTabs"]), std::vector<std::string>{tab_keys});
  // A view-state save sends positions without any text. It still rewrites the manifest entry, and
  // the key check below shows that `contentFile` stays while the extra keys, both stored and sent,
  // are gone.
  ASSERT_EQ(invoke("save_open_file_session_view_state",
                   R"({"activePath":null,"tabs":[{"id":"a","scrollTop":12,"scrollLeft":0,"selectionStart":0,)"
                   R"("selectionEnd":0,"topLine":1,"topLineOffset":0}],"activeTabId":"a"})")
                .output,
            "null");
  manifest = json::Json::parse(testing::read_bytes(manifest_file()));
  EXPECT_EQ(keys_of_each(manifest["tabs"]), std::vector<std::string>{manifest_keys});
  EXPECT_EQ(manifest["tabs"][0]["scrollTop"], 12.0);
}

}  // namespace
}  // namespace nebri::documents
