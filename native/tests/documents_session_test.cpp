// The session store: full saves, view-state saves, restore and clean-up.
#include <sys/stat.h>

#include "documents/commands.h"
#include "lib/digest.h"
#include "documents/session_store.h"
#include "documents_test_support.h"

namespace nebri::documents {
namespace {

using testing::mode_of;
using testing::names_in;
using testing::read_bytes;
using testing::snapshot;
using testing::write_bytes;

// Drives the session commands against a temporary home folder and checks both sides of each round
// trip: the bytes, names and modes left on disk, and the state that a restore hands back. A save
// goes in through the fixture's helper or the view-state command, and a restore comes out through
// saved_app_state. On disk a session is one manifest that lists the tabs in order and names a
// content file in tabs/ for each of them. A content file's name is a digest of the tab id and its
// texts, so the tests can work out which files must exist. Steps inside one test share the store,
// so their order matters.
class DocumentsSession : public testing::TempHomeTest {
 protected:
  // Takes the tabs and their order first, unlike the command itself, because many cases need
  // nothing else. Left at their defaults, the remaining arguments store no active tab, no open
  // paths and no active path.
  Status save(std::vector<SavedTabState> tabs, std::vector<std::string> order,
              std::optional<std::string> active = std::nullopt, std::vector<std::string> paths = {},
              std::optional<std::string> active_path = std::nullopt) {
    return save_open_file_session(app_, std::move(paths), std::move(active_path), std::move(tabs),
                                  std::move(order), std::move(active));
  }
  // Gives one "id=text" string per restored tab, in restored order. Each call runs a real restore,
  // which can change the disk: a damaged manifest is moved aside by it.
  std::vector<std::string> restored_ids() {
    std::vector<std::string> ids;
    for (const auto& tab : saved_app_state(app_).sessionTabs) ids.push_back(tab.id + "=" + tab.text);
    return ids;
  }
  // Lists whatever lies directly in tabs/, folders and foreign files included, not just content
  // files. A missing folder gives an empty set.
  std::set<std::string> content_files() { return names_in(tabs_dir()); }
};

// Builds an unmodified tab: text and saved text are equal, as are both line endings and both
// encodings. Scroll, selection, path and fingerprint keep their defaults.
SavedTabState tab(const std::string& id, const std::string& text) {
  return SavedTabState{.id = id, .title = "Untitled", .text = text, .savedText = text,
                       .lineEnding = "\n", .savedLineEnding = "\n", .encoding = "utf-8",
                       .savedEncoding = "utf-8"};
}

// Both texts must be passed already JSON-escaped, since they are pasted between quotes as they
// are: a tab character goes in as the two characters \t.
std::string content_name(const std::string& id, const std::string& text, const std::string& saved) {
  // Built by hand, so that a change of the writer shows here.
  std::string json = "{\"text\":\"" + text + "\",\"savedText\":\"" + saved + "\"}";
  // The zero byte needs the count-and-character constructor, because a "\0" literal would convert
  // to an empty string. The id is part of the digest, so two tabs with equal texts still get
  // different names. The line feed that ends the file is not hashed.
  return sha256_hex(id + std::string(1, '\0') + json) + ".json";
}

TEST(DocumentsDigest, Sha256AndHex) {
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // The explicit length is needed because the first byte is zero and would otherwise end the
  // string at once. The four bytes cover a leading zero digit (0f) and values above 7f, which go
  // wrong if a char is widened with its sign.
  EXPECT_EQ(bytes_to_lower_hex(std::string("\x00\x0f\xa0\xff", 4)), "000fa0ff");
  // The length 29 is 2 bytes of id, 1 zero byte and 26 bytes of JSON. Without it the string would
  // stop after "id".
  EXPECT_EQ(content_file_name("id", R"({"text":"","savedText":""})"),
            sha256_hex(std::string("id\0{\"text\":\"\",\"savedText\":\"\"}", 29)) + ".json");
}

// The escaped saved text is kept between saves: while it stays, every
// content file still holds exactly the tab's texts, and a saved text that
// changes (a save to disk, or another tab of the same id) is written anew.
TEST_F(DocumentsSession, KeptSavedTextFollowsItsChanges) {
  // The plain texts go into the save and must come back from the restore; the escaped ones are
  // what the content file and its name must hold.
  struct Step {
    const char* name;
    std::string text;
    std::string saved;
    std::string escaped_text;
    std::string escaped_saved;
  };
  // The rows run in order on one tab. Rows two and three change only the text, so a kept saved
  // text may be reused; row four changes only the saved text. In row five both texts are 3 bytes
  // long but differ, so telling texts apart by length alone would store the wrong one.
  const Step steps[] = {
      {"first save", "a\"b", "a\"b", "a\\\"b", "a\\\"b"},
      {"typed", "a\"bc", "a\"b", "a\\\"bc", "a\\\"b"},
      {"typed again", "a\"bcd", "a\"b", "a\\\"bcd", "a\\\"b"},
      {"saved to disk", "a\"bcd", "a\"bcd", "a\\\"bcd", "a\\\"bcd"},
      {"saved text of the same length", "x\ny", "x\tz", "x\\ny", "x\\tz"},
      {"typed after it", "x\nyy", "x\tz", "x\\nyy", "x\\tz"},
  };
  for (const auto& step : steps) {
    SavedTabState one = tab("t1", step.text);
    one.savedText = step.saved;
    ASSERT_TRUE(save({one}, {"t1"}, "t1").ok()) << step.name;
    std::string name = content_name("t1", step.escaped_text, step.escaped_saved);
    // Comparing the whole set also proves that the previous step's file has gone, since each step
    // changes the text or the saved text and with it the name.
    EXPECT_EQ(content_files(), std::set<std::string>{name}) << step.name;
    EXPECT_EQ(read_bytes(tabs_dir() / name),
              "{\"text\":\"" + step.escaped_text + "\",\"savedText\":\"" + step.escaped_saved + "\"}\n")
        << step.name;
    auto restored = saved_app_state(app_).sessionTabs;
    ASSERT_EQ(restored.size(), 1u) << step.name;
    EXPECT_EQ(restored[0].text, step.text) << step.name;
    EXPECT_EQ(restored[0].savedText, step.saved) << step.name;
  }
}

TEST_F(DocumentsSession, FullSaveExactBytes) {
  std::string file = path_in_root("a.txt");
  write_bytes(file, "disk");
  // Text, line ending and encoding each differ from their saved counterpart, so a writer or reader
  // that swaps a pair is caught.
  SavedTabState first{.id = "t1", .path = file, .title = "Untitled", .text = "new\ttext",
                      .savedText = "disk", .lineEnding = "\r\n", .savedLineEnding = "\n",
                      .encoding = "utf-8-bom", .savedEncoding = "utf-8", .lightweightMode = true,
                      .scrollTop = 12.5, .scrollLeft = 0, .selectionStart = 3, .selectionEnd = 7,
                      .diskFingerprint = FileFingerprint{4, 1765720000123u}};
  // The tabs are sent as t1, t2 but ordered t2, t1, so the manifest must follow the order
  // argument. The file gone.txt was never created and must be missing from openPaths.
  ASSERT_TRUE(save({first, tab("t2", "")}, {"t2", "t1"}, "t1", {file, path_in_root("gone.txt")},
                   file)
                  .ok());

  std::string name1 = content_name("t1", "new\\ttext", "disk");
  std::string name2 = content_name("t2", "", "");
  EXPECT_EQ(content_files(), (std::set<std::string>{name1, name2}));
  EXPECT_EQ(read_bytes(tabs_dir() / name1), "{\"text\":\"new\\ttext\",\"savedText\":\"disk\"}\n");
  // The comparison fixes the key order, the compact form and the closing line feed. Unset values
  // are written as null rather than left out, and scroll positions keep a decimal, so 0 becomes
  // 0.0. The file path is pasted in unescaped, which works while the temporary path holds no
  // character that JSON escapes.
  EXPECT_EQ(read_bytes(manifest_file()),
            R"({"openPaths":[")" + file + R"("],"activePath":")" + file + R"(","tabs":[)"
            R"({"id":"t2","path":null,"title":"Untitled","contentFile":")" + name2 + R"(",)"
            R"("lineEnding":"\n","savedLineEnding":"\n","encoding":"utf-8","savedEncoding":"utf-8",)"
            R"("lightweightMode":false,"scrollTop":0.0,"scrollLeft":0.0,"selectionStart":0,)"
            R"("selectionEnd":0,"diskFingerprint":null},)"
            R"({"id":"t1","path":")" + file + R"(","title":"Untitled","contentFile":")" + name1 + R"(",)"
            R"("lineEnding":"\r\n","savedLineEnding":"\n","encoding":"utf-8-bom","savedEncoding":"utf-8",)"
            R"("lightweightMode":true,"scrollTop":12.5,"scrollLeft":0.0,"selectionStart":3,)"
            R"("selectionEnd":7,"diskFingerprint":{"length":4,"modifiedMs":1765720000123}}],)"
            R"("activeTabId":"t1"})"
            "\n");
  // Only the user may read copies of unsaved documents.
  EXPECT_EQ(mode_of(manifest_file()), 0600u);
  // The fixture's umask of 022 would leave group and others able to read a file created with
  // default modes (0644), so 0600 has to come from the store itself.
  EXPECT_EQ(mode_of(tabs_dir() / name1), 0600u);
  EXPECT_EQ(mode_of(session_dir()), 0700u);

  SavedAppState reply = saved_app_state(app_);
  ASSERT_EQ(reply.sessionTabs.size(), 2u);
  // Index 1 is t1, because the restore follows the saved order. The whole record is compared,
  // fingerprint included.
  EXPECT_EQ(reply.sessionTabs[1], first);
  EXPECT_EQ(reply.activeTabId, "t1");
}

TEST_F(DocumentsSession, FullSaveCases) {
  struct Step {
    std::vector<SavedTabState> tabs;
    std::vector<std::string> order;
    std::optional<std::string> active;
    std::vector<std::string> restored;  // id=text of the restored tabs
    std::size_t content_files;
    std::optional<std::string> restored_active;
  };
  // Each row starts from the store the row before it left. An id that is in the order but not
  // among the sent tabs is taken from the store: in the second row only "a" is sent, yet "b=same"
  // is still restored.
  const Step steps[] = {
      // Two tabs with equal texts get two files.
      {{tab("a", "same"), tab("b", "same")}, {"a", "b"}, "b", {"a=same", "b=same"}, 2, "b"},
      // Saving an unchanged tab again keeps its one file.
      {{tab("a", "same")}, {"a", "b"}, "a", {"a=same", "b=same"}, 2, "a"},
      // A changed text gets a new file; the old one goes.
      {{tab("a", "changed")}, {"a", "b"}, "a", {"a=changed", "b=same"}, 2, "a"},
      // A tab left out of the order is dropped with its file.
      {{}, {"b"}, "a", {"b=same"}, 1, std::nullopt},
      // An id listed twice gives two entries; the restore tells them apart.
      {{}, {"b", "b"}, "b", {"b=same", "b-2=same"}, 1, "b"},
      // A new tab is appended; the order decides.
      {{tab("c", "third")}, {"c", "b"}, "c", {"c=third", "b=same"}, 2, "c"},
      // An empty order empties the store.
      {{}, {}, "c", {}, 0, std::nullopt},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const auto& step = steps[i];
    ASSERT_TRUE(save(step.tabs, step.order, step.active).ok()) << "step " << i;
    EXPECT_EQ(restored_ids(), step.restored) << "step " << i;
    EXPECT_EQ(content_files().size(), step.content_files) << "step " << i;
    // An active id that is not in the order comes back as none: the fourth row asks for "a" while
    // keeping only "b".
    EXPECT_EQ(saved_app_state(app_).activeTabId, step.restored_active) << "step " << i;
  }
}

TEST_F(DocumentsSession, SavingTheSameTabAgainKeepsItsFileByteForByte) {
  ASSERT_TRUE(save({tab("a", "text")}, {"a"}).ok());
  auto before = snapshot(tabs_dir());
  ASSERT_TRUE(save({tab("a", "text")}, {"a"}).ok());
  // A snapshot holds names and bytes but no inodes, so a rewrite with equal bytes would pass here.
  // The next test looks at the inodes.
  EXPECT_EQ(snapshot(tabs_dir()), before);
}

// A save that changes only a tab's record finds its content file there
// already and leaves it as it is; one that is missing, cut short or not a
// plain file is written again whole.
TEST_F(DocumentsSession, AContentFileThereWholeIsNotWrittenAgain) {
  // The touch function gets the content file and the test's root folder, and changes the file
  // between two saves. The flag same_file tells whether the second save must leave the very same
  // inode in place.
  struct Case {
    const char* name;
    void (*touch)(const std::filesystem::path& file, const std::filesystem::path& root);
    bool same_file;
  };
  const Case cases[] = {
      {"left as it was", [](const std::filesystem::path&, const std::filesystem::path&) {}, true},
      {"removed", [](const std::filesystem::path& file, const std::filesystem::path&) { std::filesystem::remove(file); }, false},
      {"cut short", [](const std::filesystem::path& file, const std::filesystem::path&) { std::filesystem::resize_file(file, 5); }, false},
      {"a link to the same bytes",
       [](const std::filesystem::path& file, const std::filesystem::path& root) {
         // The link leads to exactly the expected bytes, so a check that follows links would take
         // it for a whole content file.
         std::filesystem::rename(file, root / "moved.json");
         std::filesystem::create_symlink(root / "moved.json", file);
       },
       false},
  };
  for (const Case& c : cases) {
    // The case name is part of the id, so each case has a content file of its own, and the next
    // case's save drops the earlier tab.
    const std::string id = std::string("tab ") + c.name;
    ASSERT_TRUE(save({tab(id, "text")}, {id}).ok()) << c.name;
    const std::filesystem::path file = tabs_dir() / content_name(id, "text", "text");
    const std::string bytes = read_bytes(file);
    struct stat before;
    // lstat looks at the entry itself; stat would follow the link and hide what the last case
    // checks.
    ASSERT_EQ(::lstat(file.c_str(), &before), 0) << c.name;
    c.touch(file, root_);
    SavedTabState renamed = tab(id, "text");
    // The title is kept in the manifest and is not part of the digest, so the second save arrives
    // at the same content file name.
    renamed.title = "Renamed";
    ASSERT_TRUE(save({renamed}, {id}).ok()) << c.name;
    struct stat after;
    ASSERT_EQ(::lstat(file.c_str(), &after), 0) << c.name;
    EXPECT_TRUE(S_ISREG(after.st_mode)) << c.name;
    EXPECT_EQ(read_bytes(file), bytes) << c.name;
    if (c.same_file) {
      EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
    } else if (std::string(c.name) != "removed") {
      // The removed case is left out because a file system may give the freed inode number to the
      // new file. In the other two cases the old inode still exists while the new file is made, so
      // the numbers must differ.
      EXPECT_NE(after.st_ino, before.st_ino) << c.name;
    }
    auto restored = saved_app_state(app_).sessionTabs;
    ASSERT_EQ(restored.size(), 1u) << c.name;
    EXPECT_EQ(restored[0].title, "Renamed") << c.name;
    EXPECT_EQ(restored[0].text, "text") << c.name;
    std::filesystem::remove(root_ / "moved.json");
  }
}

TEST_F(DocumentsSession, CleanUpDeletesOnlyStaleJsonFiles) {
  ASSERT_TRUE(save({tab("a", "A")}, {"a"}).ok());
  write_bytes(tabs_dir() / "notes.json", "{}");
  // std::filesystem sees ".json" as a name without an extension, so a clean-up that asked for
  // extension() would leave this file behind.
  write_bytes(tabs_dir() / ".json", "{}");
  write_bytes(tabs_dir() / "notes.txt", "keep");
  // This name contains .json but does not end in it, so it must stay.
  write_bytes(tabs_dir() / ".x.json.1.2.tmp", "keep");
  std::filesystem::create_directories(tabs_dir() / "old.json");
  ASSERT_EQ(::symlink((root_ / "outside.json").c_str(), (tabs_dir() / "link.json").c_str()), 0);
  write_bytes(root_ / "outside.json", "outside");
  // Sending no tab but keeping "a" in the order is enough to start the clean-up. The three stale
  // entries notes.json, .json and link.json go; the folder old.json stays although its name ends
  // in .json.
  ASSERT_TRUE(save({}, {"a"}).ok());
  EXPECT_EQ(content_files(), (std::set<std::string>{content_name("a", "A", "A"), "notes.txt",
                                                    ".x.json.1.2.tmp", "old.json"}));
  EXPECT_EQ(read_bytes(root_ / "outside.json"), "outside") << "a link goes, never its target";
}

TEST_F(DocumentsSession, PathsThatAreNotFilesAreDropped) {
  write_bytes(root_ / "kept.txt", "k");
  write_bytes(root_ / "deleted.txt", "d");
  std::filesystem::remove(root_ / "deleted.txt");
  // The last path is kept.txt with a zero byte added. A system call would stop reading at that
  // byte and find the real file, so the path has to be refused before that, or kept.txt would be
  // listed in a second form. The active path is a folder and becomes null.
  ASSERT_TRUE(save({}, {}, std::nullopt,
                   {path_in_root("kept.txt"), path_in_root("deleted.txt"), root_.string(),
                    path_in_root("kept.txt") + std::string(1, '\0')},
                   root_.string())
                  .ok());
  SavedAppState reply = saved_app_state(app_);
  EXPECT_EQ(reply.openPaths, std::vector<std::string>{path_in_root("kept.txt")});
  EXPECT_EQ(reply.activePath, std::nullopt);
}

TEST_F(DocumentsSession, RestoreReadsOnlyPlainNamesInTabs) {
  ASSERT_TRUE(save({tab("good", "G")}, {"good"}).ok());
  std::string good = content_name("good", "G", "G");
  // The content is well formed, so if the restore followed "../outside.json" an extra tab
  // "bad=outside" would appear. The file in tabs/sub serves the same end.
  write_bytes(session_dir() / "outside.json", R"({"text":"outside","savedText":""})");
  write_bytes(tabs_dir() / "damaged.json", R"({"text":1})");
  write_bytes(tabs_dir() / "sub" / "x.json", R"({"text":"nested","savedText":""})");
  const char* names[] = {"../outside.json", "", ".", "..", "sub/x.json", "missing.json",
                         "damaged.json"};
  std::string entries;
  for (const char* name : names) {
    // The entries carry just an id and a content file name. The good one is written the same way
    // and is restored, so missing fields do not count as damage.
    entries += R"({"id":"bad","contentFile":")" + std::string(name) + R"("},)";
  }
  write_bytes(manifest_file(), R"({"tabs":[)" + entries + R"({"id":"good","contentFile":")" + good +
                                   R"("}],"activeTabId":"bad"})");
  EXPECT_EQ(restored_ids(), std::vector<std::string>{"good=G"});
  // The active id belongs to tabs that were all dropped, so no active tab is left.
  EXPECT_EQ(saved_app_state(app_).activeTabId, std::nullopt);
}

TEST_F(DocumentsSession, ViewStateSaveMovesOnlyViewFields) {
  std::string file = path_in_root("a.txt");
  write_bytes(file, "a");
  ASSERT_TRUE(save({tab("a", "A"), tab("b", "B")}, {"a", "b"}, "a", {file}, file).ok());
  auto tabs_before = snapshot(tabs_dir());
  // The values after the id are scrollTop, scrollLeft, selectionStart and selectionEnd. Tab "a" is
  // not sent and must keep its stored view.
  ASSERT_TRUE(save_open_file_session_view_state(app_, {SavedTabViewState{"b", 10.5, 2, 4, 9}},
                                                path_in_root("missing.txt"), "b")
                  .ok());
  SavedAppState reply = saved_app_state(app_);
  ASSERT_EQ(reply.sessionTabs.size(), 2u);
  SavedTabState expected_b = tab("b", "B");
  expected_b.scrollTop = 10.5;
  expected_b.scrollLeft = 2;
  expected_b.selectionStart = 4;
  expected_b.selectionEnd = 9;
  EXPECT_EQ(reply.sessionTabs[0], tab("a", "A"));
  EXPECT_EQ(reply.sessionTabs[1], expected_b);
  EXPECT_EQ(reply.activeTabId, "b");
  EXPECT_EQ(reply.activePath, std::nullopt) << "a path that is not a file is stored as null";
  EXPECT_EQ(reply.openPaths, std::vector<std::string>{file});
  EXPECT_EQ(snapshot(tabs_dir()), tabs_before) << "no content file is written";

  // An unknown active id is stored as none and the save succeeds, whereas an unknown id in the
  // list of views makes it fail. With an empty list, the view saved for "b" before stays.
  ASSERT_TRUE(save_open_file_session_view_state(app_, {}, file, "unknown").ok());
  reply = saved_app_state(app_);
  EXPECT_EQ(reply.activeTabId, std::nullopt);
  EXPECT_EQ(reply.activePath, file);
  EXPECT_EQ(reply.sessionTabs[1], expected_b);
}

// The page sends the view of the tabs it holds stored: a tab the store lacks
// is an error (the page then sends every tab whole), and nothing is written.
TEST_F(DocumentsSession, ViewStateSaveOfATabTheStoreLacksFails) {
  ASSERT_TRUE(save({tab("a", "A")}, {"a"}, "a").ok());
  auto before = snapshot(config_dir());
  // The known tab comes first with changed values, so the equal snapshots also prove that its view
  // was not saved before the failure was found.
  Status status = save_open_file_session_view_state(
      app_, {SavedTabViewState{"a", 3, 0, 1, 1}, SavedTabViewState{"unknown", 1, 1, 1, 1}}, std::nullopt, "a");
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "The session holds no tab unknown.");
  EXPECT_EQ(snapshot(config_dir()), before);
}

TEST_F(DocumentsSession, ViewStateSaveWithoutAManifest) {
  std::string file = path_in_root("a.txt");
  write_bytes(file, "a");
  ASSERT_TRUE(save_open_file_session_view_state(app_, {}, file, "a").ok());
  // The first view-state save creates a manifest with empty lists. The active id "a" matches no
  // tab and is written as null.
  EXPECT_EQ(read_bytes(manifest_file()),
            R"({"openPaths":[],"activePath":")" + file + R"(","tabs":[],"activeTabId":null})" "\n");
}

TEST_F(DocumentsSession, ViewStateSaveMovesALegacyTabListFirst) {
  write_bytes(state_file(), R"({"sessionTabs":[{"id":"old","text":"legacy"}],"activeTabId":"old"})");
  // The view names the tab "old", which at this point is found only in the state file. The save
  // can succeed only if the tab list is moved into the session store before the ids are looked up.
  ASSERT_TRUE(save_open_file_session_view_state(app_, {SavedTabViewState{"old", 5, 0, 1, 1}},
                                                std::nullopt, "old")
                  .ok());
  SavedAppState reply = saved_app_state(app_);
  ASSERT_EQ(reply.sessionTabs.size(), 1u);
  EXPECT_EQ(reply.sessionTabs[0].text, "legacy");
  EXPECT_EQ(reply.sessionTabs[0].scrollTop, 5.0);
  // The old list must be emptied once it has been moved. The search relies on the state file being
  // written as compact JSON, without spaces.
  EXPECT_NE(read_bytes(state_file()).find("\"sessionTabs\":[]"), std::string::npos);
}

TEST_F(DocumentsSession, TabOrderNamingAnUnknownTabFailsAndWritesNothing) {
  ASSERT_TRUE(save({tab("a", "A")}, {"a"}, "a").ok());
  auto before = snapshot(config_dir());
  // Tab "b" is sent in full and "a" is stored; only "never-sent" is neither. The order therefore
  // has to be checked before the content file of "b" is written.
  Status status = save({tab("b", "B")}, {"a", "b", "never-sent"}, "b");
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "A tab in tabOrder has no stored content.");
  EXPECT_EQ(snapshot(config_dir()), before);
}

TEST_F(DocumentsSession, DamagedManifestIsSetAsideWithItsContentFiles) {
  ASSERT_TRUE(save({tab("a", "A"), tab("b", "B")}, {"a", "b"}).ok());
  std::string damaged = read_bytes(manifest_file());
  // Position 1 is just after the opening brace, so the text still has valid JSON syntax and the
  // repeated key alone makes it damaged.
  damaged.insert(1, R"("openPaths":[],)");  // a key given twice
  write_bytes(manifest_file(), damaged);

  // Without the damaged manifest the store knows no tab that is not sent.
  EXPECT_FALSE(save({}, {"a", "b"}).ok());
  // The save that failed has still moved the manifest aside, byte for byte.
  EXPECT_EQ(read_bytes(session_dir() / "manifest.json.bad"), damaged);
  EXPECT_FALSE(std::filesystem::exists(manifest_file()));

  // Sent in full, the session is saved again, and the clean-up keeps the
  // files that lay in tabs/ when the manifest was found damaged: the next
  // restore brings their texts back after the tabs it could read.
  ASSERT_TRUE(save({tab("c", "C")}, {"c"}).ok());
  EXPECT_EQ(content_files(), (std::set<std::string>{content_name("a", "A", "A"),
                                                    content_name("b", "B", "B"),
                                                    content_name("c", "C", "C")}));
  auto ids = restored_ids();
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids[0], "c=C");
  // Only the text after "=" is compared, so the test does not depend on the ids that recovered
  // tabs are given.
  EXPECT_EQ(ids[1].substr(ids[1].size() - 2), "=A");
  EXPECT_EQ(ids[2].substr(ids[2].size() - 2), "=B");
  EXPECT_EQ(read_bytes(session_dir() / "manifest.json.bad"), damaged);
}

TEST_F(DocumentsSession, ViewStateSaveRefusesToReplaceADamagedManifest) {
  ASSERT_TRUE(save({tab("a", "A")}, {"a"}).ok());
  // This is valid JSON; the negative selection start is what makes the manifest count as damaged.
  write_bytes(manifest_file(), "{\"tabs\":[{\"id\":\"a\",\"selectionStart\":-1}]}");
  Status status = save_open_file_session_view_state(app_, {}, std::nullopt, "a");
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "The session manifest was damaged and has been moved to manifest.json.bad.");
  EXPECT_TRUE(std::filesystem::exists(session_dir() / "manifest.json.bad"));
  // The content file stays, so the tab's text can still be recovered by a later restore.
  EXPECT_EQ(content_files().size(), 1u);
}

TEST_F(DocumentsSession, RestoreSetsADamagedManifestAside) {
  ASSERT_TRUE(save({tab("a", "A")}, {"a"}).ok());
  write_bytes(manifest_file(), "{");
  // One call both moves the broken manifest aside and brings the text back from the file in tabs/.
  auto tabs = saved_app_state(app_).sessionTabs;
  ASSERT_EQ(tabs.size(), 1u);
  EXPECT_EQ(tabs[0].text, "A");
  EXPECT_EQ(read_bytes(session_dir() / "manifest.json.bad"), "{");
}

TEST_F(DocumentsSession, StoreThatCannotBeHadFailsTheSave) {
  // A default handle names no folders, so neither command can work out where the store lies, and
  // both must return an error.
  AppHandle unknown;
  EXPECT_EQ(save_open_file_session(unknown, {}, std::nullopt, std::vector<SavedTabState>{}, {}, std::nullopt).error(),
            "unknown path");
  EXPECT_EQ(save_open_file_session_view_state(unknown, {}, std::nullopt, std::nullopt).error(),
            "unknown path");
}

TEST_F(DocumentsSession, ContentWriteFailureLeavesTheManifest) {
  ASSERT_TRUE(save({tab("a", "A")}, {"a"}, "a").ok());
  std::string manifest = read_bytes(manifest_file());
  // A folder where the new content file belongs makes its rename fail.
  std::filesystem::create_directories(tabs_dir() / content_name("a", "new", "new") / "x");
  Status status = save({tab("a", "new")}, {"a"}, "a");
  ASSERT_FALSE(status.ok());
  // Renaming a file onto a folder fails with EISDIR, which is error 21 on Linux.
  EXPECT_EQ(status.error(), "Is a directory (os error 21)");
  EXPECT_EQ(read_bytes(manifest_file()), manifest);
  // Restoring "a=A" shows the order a save must keep: new content files first, then the manifest,
  // and old files removed last. Deleting the old file earlier would leave the unchanged manifest
  // naming a file that is gone.
  EXPECT_EQ(restored_ids(), std::vector<std::string>{"a=A"});
}

}  // namespace
}  // namespace nebri::documents
