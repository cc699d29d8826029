// A damaged session store never loses a text: a manifest that cannot be
// read gives its texts back as untitled tabs, and a repeated tab id keeps
// its own text.
#include <sys/stat.h>
#include <unistd.h>

#include "documents/commands.h"
#include "documents/session_store.h"
#include "documents_test_support.h"
#include "lib/json_parse.h"

namespace nebri::documents {
namespace {

namespace fs = std::filesystem;
using testing::names_in;
using testing::read_bytes;
using testing::write_bytes;

// The text equals the saved text and no path is set, so each such tab is an unedited one that
// belongs to no file on disk.
SavedTabState tab(const std::string& id, const std::string& text) {
  return SavedTabState{.id = id, .title = "Untitled", .text = text, .savedText = text,
                       .lineEnding = "\n", .savedLineEnding = "\n", .encoding = "utf-8",
                       .savedEncoding = "utf-8"};
}

class SessionDamage : public testing::TempHomeTest {
 protected:
  // `tabs` carries the content to write, while `order` names the tabs the session keeps. An id
  // found only in `order` relies on content stored earlier, and the save is refused when there is
  // none. No file paths, active path or active tab are passed.
  Status save(std::vector<SavedTabState> tabs, std::vector<std::string> order) {
    return save_open_file_session(app_, {}, std::nullopt, std::move(tabs), std::move(order), std::nullopt);
  }
  std::vector<std::string> texts_of(const std::vector<SavedTabState>& tabs) {
    std::vector<std::string> texts;
    for (const auto& t : tabs) texts.push_back(t.text);
    return texts;
  }
  // Keeps the order of the tabs, so the result can be passed straight back as the tab order of a
  // save.
  std::vector<std::string> ids_of(const std::vector<SavedTabState>& tabs) {
    std::vector<std::string> ids;
    for (const auto& t : tabs) ids.push_back(t.id);
    return ids;
  }
  // What the page does after a restore: a save of the tabs it got, none changed.
  Status save_as_restored(const std::vector<SavedTabState>& tabs) { return save({}, ids_of(tabs)); }
};

using Damage = void (*)(const fs::path& manifest, const fs::path& config);

// One way to spoil the manifest. The name also becomes part of the test's name, so names must stay
// distinct after everything but letters and digits turns into an underscore.
struct DamageCase {
  const char* name;
  Damage damage;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// The lambdas capture nothing, which lets them convert to the plain function pointer `Damage`.
// Each runs after a good save and touches the manifest's place, leaving the content files as they
// were.
const DamageCase kDamages[] = {
    {"empty", [](const fs::path& m, const fs::path&) { write_bytes(m, ""); }},
    {"random", [](const fs::path& m, const fs::path&) { write_bytes(m, std::string("\x9c\x01{]\xff", 5)); }},
    {"truncated", [](const fs::path& m, const fs::path&) {
       // Half of a JSON object lacks its closing brace, so this starts like a real manifest and
       // then breaks off.
       std::string text = read_bytes(m);
       write_bytes(m, text.substr(0, text.size() / 2));
     }},
    {"deep", [](const fs::path& m, const fs::path&) { write_bytes(m, std::string(100000, '[')); }},
    {"folder", [](const fs::path& m, const fs::path&) {
       // The file has to go first, since a directory can't be created over it. The inner folder
       // makes the directory non-empty, so a plain remove of it would fail.
       fs::remove(m);
       fs::create_directories(m / "inner");
     }},
    {"fifo", [](const fs::path& m, const fs::path&) {
       // Opening a FIFO for reading normally blocks until a writer appears, so a read that didn't
       // check the file type would hang here.
       fs::remove(m);
       ::mkfifo(m.c_str(), 0600);
     }},
    {"link to another file", [](const fs::path& m, const fs::path& config) {
       // The link's target exists and can be read, so this case differs from the dangling link
       // below.
       write_bytes(config / "other.txt", "not a manifest");
       fs::remove(m);
       fs::create_symlink(config / "other.txt", m);
     }},
    {"link to nothing", [](const fs::path& m, const fs::path& config) {
       // The target is missing, so a check that follows links reports no manifest although an
       // entry still stands at that path.
       fs::remove(m);
       fs::create_symlink(config / "missing.json", m);
     }},
};

class SessionDamageTable : public SessionDamage, public ::testing::WithParamInterface<DamageCase> {};

// Runs once per entry of `kDamages`: save two tabs, spoil the manifest, read, save as the page
// would, and read again.
TEST_P(SessionDamageTable, TheTextsComeBackAsUntitledTabsAndStay) {
  ASSERT_TRUE(save({tab("u", "only copy"), tab("v", "second")}, {"u", "v"}).ok());
  // Noted before the damage, one file per tab, to compare with what is left after the recovery and
  // the save.
  auto files = names_in(tabs_dir());
  ASSERT_EQ(files.size(), 2u);
  GetParam().damage(manifest_file(), config_dir());

  auto restored = saved_app_state(app_).sessionTabs;
  EXPECT_EQ(texts_of(restored), (std::vector<std::string>{"only copy", "second"}));
  for (const auto& t : restored) {
    EXPECT_FALSE(t.path.has_value());
    EXPECT_EQ(t.title, "Untitled");
  }
  // The first save after the start keeps them, and so does every later one.
  ASSERT_TRUE(save_as_restored(restored).ok());
  // The save sent no content, so the same names mean the original files are still referenced: none
  // was deleted as a leftover or replaced by another.
  EXPECT_EQ(names_in(tabs_dir()), files);
  auto again = saved_app_state(app_).sessionTabs;
  EXPECT_EQ(texts_of(again), texts_of(restored));
  EXPECT_EQ(ids_of(again), ids_of(restored));
  // `symlink_status` looks at the entry itself. Following the link would report the set-aside
  // manifest as absent in the "link to nothing" case.
  EXPECT_TRUE(fs::exists(fs::symlink_status(session_dir() / "manifest.json.bad")));
}

INSTANTIATE_TEST_SUITE_P(Damages, SessionDamageTable, ::testing::ValuesIn(kDamages),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores here, so
                           // "link to nothing" becomes "link_to_nothing".
                           std::string name = info.param.name;
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// Each read of a damaged manifest sets it aside under the next free name: `.bad`, then `.bad.2`,
// then `.bad.3`.
TEST_F(SessionDamage, ASecondDamageNeverReplacesTheFirstSetAsideManifest) {
  ASSERT_TRUE(save({tab("a", "A")}, {"a"}).ok());
  write_bytes(manifest_file(), "first damage");
  auto restored = saved_app_state(app_).sessionTabs;
  ASSERT_TRUE(save_as_restored(restored).ok());
  write_bytes(manifest_file(), "second damage");
  EXPECT_EQ(texts_of(saved_app_state(app_).sessionTabs), std::vector<std::string>{"A"});
  // No save came between the second recovery and this damage, so the text must survive a read
  // alone.
  write_bytes(manifest_file(), "third damage");
  EXPECT_EQ(texts_of(saved_app_state(app_).sessionTabs), std::vector<std::string>{"A"});
  EXPECT_EQ(read_bytes(session_dir() / "manifest.json.bad"), "first damage");
  EXPECT_EQ(read_bytes(session_dir() / "manifest.json.bad.2"), "second damage");
  EXPECT_EQ(read_bytes(session_dir() / "manifest.json.bad.3"), "third damage");
}

TEST_F(SessionDamage, DamageWhileRunningLosesNoTextAndGivesNoDoubles) {
  ASSERT_TRUE(save({tab("a", "A"), tab("b", "B")}, {"a", "b"}).ok());
  write_bytes(manifest_file(), "");
  // The page's next save names tabs the store no longer knows: refused, so
  // the page sends every tab in full.
  EXPECT_EQ(save({}, {"a", "b"}).error(), "A tab in tabOrder has no stored content.");
  // With the old manifest gone, this save can't tell the store that "B" was replaced on purpose,
  // so the older text comes back as a third tab.
  ASSERT_TRUE(save({tab("a", "A"), tab("b", "B edited")}, {"a", "b"}).ok());
  auto restored = saved_app_state(app_).sessionTabs;
  // B's older text is a text of its own; A's is held by tab a already.
  EXPECT_EQ(ids_of(restored)[0], "a");
  EXPECT_EQ(ids_of(restored)[1], "b");
  EXPECT_EQ(texts_of(restored), (std::vector<std::string>{"A", "B edited", "B"}));
  EXPECT_FALSE(fs::exists(session_dir() / kRecoveryListName));
}

TEST_F(SessionDamage, OrphansOfAFailedSaveAreStillCleanedUp) {
  ASSERT_TRUE(save({tab("a", "A")}, {"a"}).ok());
  // The name has the form of a content file, 64 characters and `.json`, and the JSON is well
  // formed. The manifest is intact and doesn't mention it, so it counts as a leftover to delete
  // and not as a text to recover.
  write_bytes(tabs_dir() / (std::string(64, 'e') + ".json"), R"({"text":"orphan","savedText":""})");
  ASSERT_TRUE(save({}, {"a"}).ok());
  EXPECT_EQ(names_in(tabs_dir()).size(), 1u);
  EXPECT_EQ(texts_of(saved_app_state(app_).sessionTabs), std::vector<std::string>{"A"});
}

TEST_F(SessionDamage, ARepeatedIdGetsANewIdAndKeepsItsOwnText) {
  ASSERT_TRUE(save({tab("a", "first"), tab("b", "second")}, {"a", "b"}).ok());
  // The second entry carries the first one's id.
  std::string manifest = read_bytes(manifest_file());
  // The search depends on the manifest being written without spaces after colons. The assertion
  // below stops the test if that changes, before `replace` gets an invalid position.
  auto at = manifest.find("\"id\":\"b\"");
  ASSERT_NE(at, std::string::npos);
  // The 8 characters of `"id":"b"` give way to 8 others, so the manifest stays valid JSON and only
  // the id is wrong.
  manifest.replace(at, 8, "\"id\":\"a\"");
  write_bytes(manifest_file(), manifest);

  auto restored = saved_app_state(app_).sessionTabs;
  EXPECT_EQ(ids_of(restored), (std::vector<std::string>{"a", "a-2"}));
  EXPECT_EQ(texts_of(restored), (std::vector<std::string>{"first", "second"}));
  // Passes only if the store knows content for "a-2" as well, since the save sends ids without
  // texts.
  ASSERT_TRUE(save_as_restored(restored).ok());
  EXPECT_EQ(names_in(tabs_dir()).size(), 2u);
  EXPECT_EQ(texts_of(saved_app_state(app_).sessionTabs), (std::vector<std::string>{"first", "second"}));
}

// The issue's sequence through the real registry: a damaged manifest, the
// start's read, and the first save of a page that got the tabs back.
TEST_F(SessionDamage, ThroughTheRegistryTheOnlyCopySurvives) {
  auto run = [&](const std::string& command, const std::string& args) {
    return testing::run_invoke(root_, command, args);
  };
  ASSERT_EQ(run("save_open_file_session",
                R"({"paths":[],"activePath":null,"tabs":[{"id":"u","title":"Untitled","text":"only copy"}],"tabOrder":["u"],"activeTabId":"u"})")
                .output,
            "null");
  write_bytes(manifest_file(), "");
  auto state = json::parse_json(run("saved_app_state", "{}").output);
  ASSERT_TRUE(state.ok());
  const auto& tabs = (*state)["sessionTabs"];
  ASSERT_EQ(tabs.size(), 1u);
  EXPECT_EQ(tabs[0]["text"], "only copy");
  // The order is built from the id the read returned, as the page would do, without assuming that
  // a recovered tab keeps "u".
  std::string order = json::dump_compact(json::Json::array({tabs[0]["id"]}));
  EXPECT_EQ(run("save_open_file_session",
                R"({"paths":[],"activePath":null,"tabs":[],"tabOrder":)" + order + R"(,"activeTabId":null})")
                .output,
            "null");
  // The one content file is still there after a save that sent no text, so the only copy wasn't
  // cleaned away.
  EXPECT_EQ(names_in(tabs_dir()).size(), 1u);
}

}  // namespace
}  // namespace nebri::documents

namespace nebri::documents {
namespace {

// The manifest stays good here and only the content file is swapped for a link.
TEST_F(SessionDamage, AContentFileThatIsALinkIsNeverFollowed) {
  ASSERT_TRUE(save({tab("a", "A")}, {"a"}).ok());
  auto names = names_in(tabs_dir());
  ASSERT_EQ(names.size(), 1u);
  fs::path content = tabs_dir() / *names.begin();
  // Shaped like real content, so following the link would show up as a tab with the text
  // "outside".
  write_bytes(root_ / "outside.json", R"({"text":"outside","savedText":""})");
  fs::remove(content);
  fs::create_symlink(root_ / "outside.json", content);
  EXPECT_TRUE(saved_app_state(app_).sessionTabs.empty());
  // The target must also be unchanged, which shows that nothing was written through the link.
  EXPECT_EQ(read_bytes(root_ / "outside.json"), R"({"text":"outside","savedText":""})");
}

}  // namespace
}  // namespace nebri::documents
