// The online commands through the real registry of a test build, whose
// sites are a loopback server on the build's own port. (The only native test
// that listens on that port.)
#include <gtest/gtest.h>

#include "loopback_server.h"
#include "online/http/build_settings.h"

namespace nebri::online {
namespace {

using nebri::testing::LoopbackServer;
using nebri::testing::run_invoke;

// Runs the commands by name, so argument decoding, the network call and the printed reply are
// covered together. The sites come from the build settings and cannot be replaced here, which is
// why the server must take the port that the build names.
TEST(OnlineInvoke, UpdateAndContactOfATestBuild) {
  const auto& settings = http::build_settings();
  const std::string loopback = "http://127.0.0.1:";
  if (!settings.editor_site.starts_with(loopback) || settings.contact_signing_key.empty()) {
    GTEST_SKIP() << "not a test build (scripts/build-test.sh makes one)";
  }
  LoopbackServer::Options options;
  options.port = std::stoi(settings.editor_site.substr(loopback.size()));
  options.contact_key = settings.contact_signing_key;
  LoopbackServer server(options);
  ASSERT_TRUE(server.running());
  const std::vector<std::string> env = {"PATH=/usr/bin:/bin"};

  server.set_routes({{"/api/update.php", {{"body", R"({"ok":true,"latestVersion":"1.3.2","publishedAt":"2025-01-02"})"}}},
                     {"/editor/access.php", {{"body", "1\n"}}},
                     {"/editor/contact.php", {{"status", 200}}}});
  // The unknown argument is ignored, and the reply carries the two feed strings without ok.
  EXPECT_EQ(run_invoke("check_app_update", R"({"ignored":1})", env).output,
            R"({"latestVersion":"1.3.2","publishedAt":"2025-01-02"})");
  EXPECT_EQ(run_invoke("check_contact_access", "{}", env).output, "true");
  // Fifteen full-width characters reach the minimum width of 30, and the padded address is trimmed
  // before it is checked.
  EXPECT_EQ(run_invoke("send_contact_message", R"({"message":"あああああああああああああああ","replyEmail":" a@b@c.d "})", env)
                .output,
            "null");
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2]["contact"], json::Json::parse(R"({"ok":true})"));

  // Setting routes replaces the whole table, so the access page is gone from here on.
  server.set_routes({{"/api/update.php", {{"status", 404}}}, {"/editor/contact.php", {{"status", 404}}}});
  auto missing = run_invoke("check_app_update", "{}", env);
  // A failed command prints its bare error text and exits with 1.
  EXPECT_EQ(missing.output, "Update endpoint returned 404 Not Found.");
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(run_invoke("send_contact_message", R"({"message":"123456789012345678901234567890","replyEmail":"a@b.c"})", env)
                .output,
            "Contact endpoint returned 404 Not Found.");
  // The signed message is not handed to another origin by a redirect.
  LoopbackServer elsewhere;
  ASSERT_TRUE(elsewhere.running());
  elsewhere.set_routes({{"/editor/contact.php", {{"status", 200}}}});
  server.set_routes({{"/editor/contact.php",
                      {{"status", 307},
                       {"headers", json::Json::array({{"Location", elsewhere.base() + "/editor/contact.php"}})}}}});
  EXPECT_EQ(run_invoke("send_contact_message", R"({"message":"123456789012345678901234567890","replyEmail":"a@b.c"})", env)
                .output,
            "Contact endpoint returned 307 Temporary Redirect.");
  EXPECT_TRUE(elsewhere.requests().empty());
  // The message is also too short, but decoding fails first, so the missing key is what gets
  // reported.
  EXPECT_EQ(run_invoke("send_contact_message", R"({"message":"x"})", env).output,
            "invalid args `replyEmail` for command `send_contact_message`: command send_contact_message missing "
            "required key replyEmail");
}

}  // namespace
}  // namespace nebri::online
