// The settings commands through nebri-invoke, with HOME in a test folder.
#include "documents_test_support.h"

namespace nebri::settings {
namespace {

namespace fs = std::filesystem;
using documents::testing::read_bytes;
using documents::testing::write_bytes;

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
  EXPECT_EQ(invoke("read_shared_editor_settings", R"({"sourceChannel":"store"})").output, "null");
}

TEST_F(SettingsCommands, LegacyCompatibleAbsentOrNullActsAsFalse) {
  for (const char* flag : {"", R"(,"legacyCompatible":null)", R"(,"legacyCompatible":false)"}) {
    fs::remove_all(shared());
    auto reply = invoke("write_shared_editor_settings",
                        std::string(R"({"sourceChannel":"store","settings":{})") + flag + "}");
    ASSERT_EQ(reply.exit_code, 0) << flag << " " << reply.output;
    EXPECT_TRUE(fs::exists(shared() / "shared-settings-store-v1.json")) << flag;
    EXPECT_FALSE(fs::exists(shared() / "shared-settings-v1.json")) << flag;
  }
  EXPECT_EQ(invoke("write_shared_editor_settings", R"({"sourceChannel":"web","settings":{},"legacyCompatible":1})")
                .output,
            "invalid args `legacyCompatible` for command `write_shared_editor_settings`: invalid type: integer `1`, expected a boolean");
  EXPECT_EQ(invoke("write_shared_editor_settings", R"({"settings":{}})").output,
            "invalid args `sourceChannel` for command `write_shared_editor_settings`: command write_shared_editor_settings missing required key sourceChannel");
}

TEST_F(SettingsCommands, DistributionStatusAndTheOtherEditionsCommands) {
  write_bytes(shared() / "store-edition.json", R"({"version":"1"})");
  EXPECT_EQ(invoke("distribution_status", "{}").output,
            R"({"channel":"web","msiInstalled":false,"storeInstalled":false,"msiExecutable":null,"storePackageFamilyName":null})");
  EXPECT_FALSE(fs::exists(shared() / "store-edition.json"));
  EXPECT_EQ(invoke("open_installed_apps_settings", "{}").output,
            "Installed Apps settings are only available on Windows.");
  EXPECT_EQ(invoke("launch_web_edition", "{}").output, "The website edition is not installed.");
}

}  // namespace
}  // namespace nebri::settings
