/*
 * Checks the update feed from its text rules up to whole requests, and the addresses of the pages
 * that the update commands open. The feed parser is tested on plain strings; the fixture then
 * points the editor site at a loopback server and lets the client fetch, limit and parse what a
 * route serves. The last two tests cover the page addresses, first as plain strings and then
 * through the registry with a stub in place of the desktop's URL handler.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "loopback_server.h"
#include "online/http/build_settings.h"
#include "online/update_check.h"
#include "online/update_pages.h"

namespace nebri::online {
namespace {

using json::Json;
using nebri::testing::LoopbackServer;

TEST(UpdateFeed, VersionAndDateShapes) {
  // A version is one to four groups of digits joined by single dots, with an optional lowercase v
  // in front. Nothing is trimmed, so a space at either end fails.
  for (const char* good : {"1", "1.3.1", "v1.3.1", "10.0.0.12", "v0"}) EXPECT_TRUE(is_valid_app_version(good)) << good;
  for (const char* bad : {"", "v", "V1.4", "1.4-beta", "1..4", "1.", ".1", "1.2.3.4.5", " 1", "1 ", "vv1", "1,2"}) {
    EXPECT_FALSE(is_valid_app_version(bad)) << bad;
  }
  // Only the shape of four, two and two digits is checked, not the calendar, so month 13 and day
  // 45 pass.
  for (const char* good : {"2025-01-02", "2025-13-45", "0000-00-00"}) EXPECT_TRUE(is_valid_release_date(good)) << good;
  for (const char* bad : {"2025-1-02", "2025/01/02", "2025-01-022", "20a5-01-02", "2025-01-0 "}) {
    EXPECT_FALSE(is_valid_release_date(bad)) << bad;
  }
}

TEST(UpdateFeed, BodiesAndWhatTheyGive) {
  struct Case {
    const char* body;
    const char* reply;  // the JSON answered, or the start of the error text
  };
  const Case cases[] = {
      {R"({"ok":true,"latestVersion":"v1.4","publishedAt":"2025-13-45","x":1})",
       R"({"latestVersion":"v1.4","publishedAt":"2025-13-45"})"},
      {R"( [true, "1.4", "2025-01-02"] )", R"({"latestVersion":"1.4","publishedAt":"2025-01-02"})"},
      {R"({"ok":false,"latestVersion":"1.4","publishedAt":"2025-01-02"})", "Update response was invalid."},
      {R"({"ok":true,"latestVersion":"1.4-beta","publishedAt":"2025-01-02"})", "Update response was invalid."},
      {R"({"ok":true,"latestVersion":"V1.4","publishedAt":"2025-01-02"})", "Update response was invalid."},
      {R"({"ok":true,"latestVersion":"1..4","publishedAt":"2025-01-02"})", "Update response was invalid."},
      {R"({"ok":true,"latestVersion":"1.2.3.4.5","publishedAt":"2025-01-02"})", "Update response was invalid."},
      {R"({"ok":true,"latestVersion":"1.4","publishedAt":"2025-1-2"})", "Update response was invalid."},
      {"{\"ok\":true,\n\"latestVersion\":\"1.4\"}", "missing field `publishedAt` at line 2 column 22"},
      {R"({"ok":true,"ok":true,"latestVersion":"1.4","publishedAt":"2025-01-02"})", "duplicate field `ok`"},
      {R"({"ok":1,"latestVersion":"1.4","publishedAt":"2025-01-02"})", "invalid type: integer `1`, expected a boolean"},
      {R"([true,"1.4"])", "invalid length 2"},
      {R"({"ok":true)", "[json.exception.parse_error"},
  };
  for (const auto& c : cases) {
    auto info = read_update_feed(c.body);
    // A reply that starts with a brace is the expected JSON. Any other is matched as the start of
    // the error, because the parser's messages go on with details that the table leaves out.
    if (c.reply[0] == '{') {
      ASSERT_TRUE(info) << c.body << ": " << info.error();
      EXPECT_EQ(json::dump_compact(to_json(*info)), c.reply);
    } else {
      ASSERT_FALSE(info) << c.body;
      EXPECT_TRUE(info.error().starts_with(c.reply)) << c.body << ": " << info.error();
    }
  }
}

class UpdateCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.running());
    sites_.editor_site = server_.base();
  }
  // Replaces the previous route, so a test can serve one answer after another from the same
  // server.
  void serve(Json route) { server_.set_routes({{"/api/update.php", std::move(route)}}); }
  LoopbackServer server_;
  Sites sites_ = Sites::from_build();
};

TEST_F(UpdateCheck, SendsTheFeedRequestAndReturnsTheStrings) {
  serve({{"body", R"({"ok":true,"latestVersion":"1.3.2","publishedAt":"2025-01-02"})"}});
  auto info = check_app_update(sites_);
  ASSERT_TRUE(info) << info.error();
  EXPECT_EQ(info->latest_version, "1.3.2");
  EXPECT_EQ(info->published_at, "2025-01-02");
  auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["requestLine"], "GET /api/update.php HTTP/1.1");
  // The whole list is compared, so an extra header or a changed order fails as well. The raw
  // string is split only to insert the port that the server is using.
  EXPECT_EQ(requests[0]["headers"],
            Json::parse(R"([["Host","127.0.0.1:)" + std::to_string(server_.port()) +
                        R"("],["Accept","application/json"],["User-Agent","Nebri/1.3.1"]])"));
}

TEST_F(UpdateCheck, SizeLimitOfTheFeed) {
  std::string valid = R"({"ok":true,"latestVersion":"1.4","publishedAt":"2025-01-02"})";
  // Trailing spaces are valid JSON white space, so the padding changes the size and not the
  // meaning: 60 bytes of feed plus 16324 spaces make 16384, the largest size accepted.
  std::string exactly = valid + std::string(16384 - valid.size(), ' ');
  struct Case {
    Json route;
    const char* error;  // nullptr: parsed
  };
  // Without a declared length and with chunked encoding the size is unknown beforehand, so the
  // limit must be applied while reading; one more space is enough to be refused.
  const Case cases[] = {
      {{{"body", exactly}, {"contentLength", false}}, nullptr},
      {{{"body", exactly}, {"chunked", true}}, nullptr},
      {{{"body", exactly + " "}, {"contentLength", false}}, "Update response was too large."},
      {{{"body", exactly + " "}, {"chunked", true}}, "Update response was too large."},
      // Declared too large: refused without waiting for a body that never comes.
      {{{"contentLength", 20000}, {"stall", true}}, "Update response was too large."},
  };
  for (const auto& c : cases) {
    serve(c.route);
    auto info = check_app_update(sites_);
    if (c.error == nullptr) {
      EXPECT_TRUE(info) << info.error();
    } else {
      ASSERT_FALSE(info);
      EXPECT_EQ(info.error(), c.error);
    }
  }
}

TEST_F(UpdateCheck, StatusAndClientFailures) {
  serve({{"status", 404}, {"body", "gone"}});
  EXPECT_EQ(check_app_update(sites_).error(), "Update endpoint returned 404 Not Found.");
  // The declared length is over the limit too, so this shows that the status is judged before the
  // size and without waiting for the body.
  serve({{"status", 503}, {"contentLength", 20000}, {"stall", true}});
  EXPECT_EQ(check_app_update(sites_).error(), "Update endpoint returned 503 Service Unavailable.");
  // Unlike the contact message, the feed request does try to follow a redirect to another origin,
  // and it fails on the protocol instead of reporting the 302.
  serve({{"status", 302}, {"headers", Json::array({{"Location", "ftp://127.0.0.1/feed"}})}});
  EXPECT_EQ(check_app_update(sites_).error(), "Unsupported protocol");
}

TEST_F(UpdateCheck, SilentServerTimesOutAfterSixSeconds) {
  // The reply comes after ten seconds, well past the limit of six. Were it awaited, the empty
  // object would give a different error, so the text alone tells the two apart.
  serve({{"delay", 10}, {"body", "{}"}});
  auto start = std::chrono::steady_clock::now();
  auto info = check_app_update(sites_);
  auto elapsed = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(info);
  EXPECT_EQ(info.error(), "Timeout was reached");
  // Leaves 100 ms of slack below six seconds for timer rounding. There is no upper bound, so a
  // slow machine does not fail the test.
  EXPECT_GE(elapsed, std::chrono::milliseconds(5900));
}

TEST_F(UpdateCheck, HttpsFeedOfTheTrustedAuthority) {
  auto folder = nebri::testing::make_temp_folder("nebri-ca");
  ASSERT_TRUE(nebri::testing::make_test_ca(folder));
  LoopbackServer https(LoopbackServer::tls(folder / "server.pem", folder / "server.key"));
  ASSERT_TRUE(https.running());
  https.set_routes({{"/api/update.php", {{"body", R"([true,"1.4","2025-01-02"])"}}}});
  std::string roots = nebri::testing::file_text(folder / "ca.pem");
  sites_.editor_site = https.base("https");
  // The server's certificate is issued by the authority made for this test, so the client has to
  // be given that authority as a root.
  sites_.roots = roots;
  auto info = check_app_update(sites_);
  EXPECT_TRUE(info) << info.error();
  std::filesystem::remove_all(folder);
}

TEST(UpdatePages, AddressesInTheSiteLanguage) {
  Sites sites;
  sites.editor_site = "https://site.example";
  // Codes are matched exactly, case included, so Ja and ZH fall back to English like an unknown
  // language. Of the two Chinese codes only zhHans leads to zh; zhHant gets the English page.
  const std::pair<const char*, const char*> languages[] = {
      {"ja", "ja"}, {"de", "de"}, {"fr", "fr"}, {"es", "es"}, {"ko", "ko"}, {"hi", "hi"},
      {"zhHans", "zh"}, {"ptBr", "pt"}, {"zhHant", "en"}, {"en", "en"}, {"it", "en"},
      {"Ja", "en"}, {"ZH", "en"}, {"", "en"},
  };
  for (const auto& [language, site] : languages) {
    EXPECT_EQ(app_update_page_url(sites, language), std::string("https://site.example/") + site + "/#download");
    EXPECT_EQ(latest_version_page_url(sites, language),
              std::string("https://site.example/history.html?lang=") + site);
  }
}

// Through the real registry: the page's language reaches the URL handler.
TEST(UpdatePages, OpenedWithTheDesktopHandler) {
  auto folder = nebri::testing::make_temp_folder("nebri-open");
  auto stub = nebri::testing::make_xdg_open_stub(folder / "bin");
  // The stub's folder comes first in PATH, so it is found before a real handler and no browser
  // opens.
  std::vector<std::string> env = {"PATH=" + stub.string() + ":/usr/bin:/bin", "HOME=" + folder.string()};
  auto opened = nebri::testing::run_invoke("open_app_update_page", R"({"language":"ptBr"})", env);
  EXPECT_EQ(opened.output, "null");
  auto history = nebri::testing::run_invoke("open_latest_version_page", R"({"language":"zhHant"})", env);
  EXPECT_EQ(history.output, "null");
  auto missing = nebri::testing::run_invoke("open_app_update_page", "{}", env);
  EXPECT_EQ(missing.output,
            "invalid args `language` for command `open_app_update_page`: command open_app_update_page "
            "missing required key language");

  // The handler is not waited for: wait for both of its runs to be written.
  std::vector<std::string> lines;
  // Polls for at most 600 times 50 ms, about 30 seconds, and ends as soon as two lines are there.
  // The list is cleared on each pass because the file is read again from its start.
  for (int i = 0; i < 600 && lines.size() < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    lines.clear();
    std::istringstream text(nebri::testing::file_text(stub / "calls.jsonl"));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 2u);
  // The two handlers run on their own and may write in either order, so both lists are sorted
  // before they are compared.
  std::sort(lines.begin(), lines.end());
  const auto& base = http::build_settings().editor_site;
  // Each line of the stub's log is the argument list of one run as a JSON array, so a single
  // element also shows that the handler got nothing but the address.
  std::vector<std::string> expected = {Json::array({base + "/history.html?lang=en"}).dump(),
                                       Json::array({base + "/pt/#download"}).dump()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(lines, expected);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace nebri::online
