// The settings commands through nebri-invoke, with HOME in a test folder.
#include "documents_test_support.h"

namespace nebri::settings {
namespace {

namespace fs = std::filesystem;
using documents::testing::read_bytes;
using documents::testing::write_bytes;

// Runs the settings commands through run_invoke with root_ as the home folder, then checks the
// reply text, the exit code and what is left under .nebri. Arguments go in as JSON text, so the
// tests pin argument checks, error wording and output escaping as a caller of the commands sees
// them. A write is followed by reads of the same folder, which ties the reply, the stored file and
// the read command together.
class SettingsCommands : public documents::testing::TempHomeTest {
 protected:
  documents::testing::InvokeOutcome invoke(const std::string& command, const std::string& args) {
    return documents::testing::run_invoke(root_, command, args);
  }
  fs::path shared() const { return root_ / ".nebri"; }
};

TEST_F(SettingsCommands, TheWrittenFileIsTheReplyAndALineFeed) {
  auto reply = invoke("write_shared_editor_settings",
                      R"({"sourceChannel":"web","settings":{"editor.snippets":"a/b\t\u00e9\u0001\"","x":"y"},"legacyCompatible":true})");
  ASSERT_EQ(reply.exit_code, 0) << reply.output;
  EXPECT_NE(reply.output.find(R"("settings":{"editor.snippets":"a/b\t)" "\xc3\xa9" R"(\u0001\""})"),
            std::string::npos) << reply.output;
  EXPECT_EQ(read_bytes(shared() / "shared-settings-web-v1.json"), reply.output + "\n");
  EXPECT_EQ(read_bytes(shared() / "shared-settings-v1.json"), reply.output + "\n");
  EXPECT_EQ(invoke("read_shared_editor_settings", R"({"sourceChannel":"web"})").output, reply.output);
  // No store file exists and the legacy file's record names "web", so a read for "store" answers
  // null.
  EXPECT_EQ(invoke("read_shared_editor_settings", R"({"sourceChannel":"store"})").output, "null");
}

TEST_F(SettingsCommands, AllThreeWriteArgumentsAreRequiredAndARefusalWritesNothing) {
  const std::string prefix = "invalid args `legacyCompatible` for command `write_shared_editor_settings`: ";
  struct Case {
    const char* flag;
    std::string expected;  // "" for a successful write
  };
  const Case cases[] = {
      {"", prefix + "command write_shared_editor_settings missing required key legacyCompatible"},
      {R"(,"legacyCompatible":null)", prefix + "invalid type: null, expected a boolean"},
      {R"(,"legacyCompatible":1)", prefix + "invalid type: integer `1`, expected a boolean"},
      {R"(,"legacyCompatible":false)", ""},
  };
  for (const auto& c : cases) {
    // Each case starts without the folder, so a file left by an earlier case cannot satisfy the
    // checks below.
    fs::remove_all(shared());
    // Each non-empty flag brings its own leading comma, so the arguments stay valid JSON with or
    // without it.
    auto reply = invoke("write_shared_editor_settings",
                        std::string(R"({"sourceChannel":"store","settings":{})") + c.flag + "}");
    EXPECT_EQ(reply.exit_code == 0 ? "" : reply.output, c.expected) << c.flag;
    // Only the case with false succeeds: it creates the store file, and the legacy file still
    // stays absent.
    EXPECT_EQ(fs::exists(shared() / "shared-settings-store-v1.json"), c.expected.empty()) << c.flag;
    EXPECT_FALSE(fs::exists(shared() / "shared-settings-v1.json")) << c.flag;
  }
  EXPECT_EQ(invoke("write_shared_editor_settings", R"({"settings":{},"legacyCompatible":false})").output,
            "invalid args `sourceChannel` for command `write_shared_editor_settings`: command write_shared_editor_settings missing required key sourceChannel");
  EXPECT_EQ(invoke("write_shared_editor_settings", R"({"sourceChannel":"web","legacyCompatible":false})").output,
            "invalid args `settings` for command `write_shared_editor_settings`: command write_shared_editor_settings missing required key settings");
}

TEST_F(SettingsCommands, AHomeThatIsAFileGivesTheSystemsTextForTheFolder) {
  // A regular file stands in for the home folder, so .nebri cannot be created below it.
  write_bytes(root_ / "home-file", "x");
  auto reply = documents::testing::run_invoke(root_ / "home-file", "write_shared_editor_settings",
                                              R"({"sourceChannel":"web","settings":{},"legacyCompatible":false})");
  EXPECT_NE(reply.exit_code, 0);
  EXPECT_EQ(reply.output, "Not a directory (os error 20)");
  EXPECT_EQ(read_bytes(root_ / "home-file"), "x");
}

TEST_F(SettingsCommands, DistributionStatusAndTheOtherEditionsCommands) {
  write_bytes(shared() / "store-edition.json", R"({"version":"1"})");
  EXPECT_EQ(invoke("distribution_status", "{}").output,
            R"({"channel":"web","msiInstalled":false,"storeInstalled":false,"msiExecutable":null,"storePackageFamilyName":null})");
  // A readable marker is deleted by the status call, though the reply says storeInstalled is false
  // either way.
  EXPECT_FALSE(fs::exists(shared() / "store-edition.json"));
  EXPECT_EQ(invoke("open_installed_apps_settings", "{}").output,
            "Installed Apps settings are only available on Windows.");
  EXPECT_EQ(invoke("launch_web_edition", "{}").output, "The website edition is not installed.");
}

}  // namespace
}  // namespace nebri::settings
