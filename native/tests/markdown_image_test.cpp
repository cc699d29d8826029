/*
 * Checks how images and links named in a Markdown document are fetched or opened. Two table tests
 * cover the pure decisions: which content types pass, and whether the address a request reached is
 * allowed for the host that was named. The fetch tests then run the whole path against a loopback
 * server, whose routes each test sets before fetching and whose request log shows what was really
 * sent. The last tests go through run_invoke, where a result comes back as JSON text and an error
 * as plain text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "loopback_server.h"
#include "markdown/image_fetch.h"
#include "markdown/image_target.h"
#include "markdown/web_url.h"
#include "online/http/http_client.h"

namespace nebri::markdown {
namespace {

using json::Json;
using nebri::testing::LoopbackServer;

Json headers(std::initializer_list<std::pair<const char*, const char*>> list) {
  // Starts from an explicit array so that each header stays a [name, value] pair in the order
  // given; a bare brace list of string pairs would become a JSON object.
  Json out = Json::array();
  for (const auto& [name, value] : list) out.push_back({name, value});
  return out;
}

TEST(ImageContentType, TheNineTypesPrepared) {
  // An empty second value means refused. Letter case, surrounding blanks and parameters are
  // ignored, so " \timage/svg+xml ;charset=utf-8" passes, but a control byte is not trimmed like a
  // blank. "image/jpg" is refused, since only "image/jpeg" is on the list.
  const std::pair<const char*, const char*> cases[] = {
      {"image/png", "image/png"},
      {"IMAGE/PNG; x=1", "image/png"},
      {" \timage/svg+xml ;charset=utf-8", "image/svg+xml"},
      {"image/vnd.microsoft.icon", "image/vnd.microsoft.icon"},
      {"image/x-icon", "image/x-icon"},
      {"image/gif", "image/gif"}, {"image/bmp", "image/bmp"}, {"image/jpeg", "image/jpeg"},
      {"image/webp", "image/webp"}, {"image/avif", "image/avif"},
      {"image/jpg", ""}, {"image/tiff", ""}, {"text/html", ""}, {"", ""}, {"image/png\x7f", ""},
      {"image/p\xc3\xa9ng", ""}, {"image/png\x01", ""},
  };
  for (const auto& [value, type] : cases) EXPECT_EQ(accepted_image_type(value), type) << value;
}

TEST(ImageTarget, NamedHostAndConnectedAddress) {
  struct Case {
    const char* named;      // the host of the URL the document names
    const char* connected;  // where the request got to
    bool allowed;
  };
  const Case cases[] = {
      {"example.com", "93.184.216.34", true},
      {"example.com", "2606:2800:220:1:248:1893:25c8:1946", true},
      {"example.com", "127.0.0.1", false},
      {"example.com", "127.1.2.3", false},
      {"example.com", "0.0.0.0", false},
      {"example.com", "10.1.2.3", false},
      {"example.com", "172.16.0.1", false},
      {"example.com", "172.31.255.255", false},
      {"example.com", "172.32.0.1", true},
      {"example.com", "192.168.1.1", false},
      {"example.com", "169.254.169.254", false},
      {"example.com", "::1", false},
      {"example.com", "::", false},
      {"example.com", "fe80::1", false},
      {"example.com", "fd12:3456::1", false},
      {"example.com", "fc00::1", false},
      {"example.com", "::ffff:127.0.0.1", false},
      {"example.com", "::ffff:192.168.0.1", false},
      {"example.com", "::ffff:8.8.8.8", true},
      {"example.com", "", false},
      {"example.com", "not an address", false},
      {"127.0.0.1", "127.0.0.1", true},
      {"localhost", "127.0.0.1", true},
      {"img.localhost", "::1", true},
      {"192.168.1.20", "192.168.1.20", true},
      {"[::1]", "::1", true},
      {"[fd00::5]", "10.0.0.1", true},
      {"8.8.8.8", "10.0.0.1", false},
      {"localhost.example.com", "127.0.0.1", false},
  };
  for (const auto& c : cases) {
    // The host goes through the real URL parser, so the check gets the parsed address or name and
    // not its spelling.
    auto named = markdown_web_url(std::string("http://") + c.named + "/");
    ASSERT_TRUE(named) << c.named;
    auto refusal = check_image_target(named->host, c.connected);
    EXPECT_EQ(!refusal.has_value(), c.allowed) << c.named << " → " << c.connected;
    if (refusal) EXPECT_EQ(*refusal, kImageAddressNotAllowedText);
  }
}

class ImageFetch : public ::testing::Test {
 protected:
  // Each test has a server of its own, so its request log starts empty. A fatal failure here keeps
  // the test body from running.
  void SetUp() override { ASSERT_TRUE(server_.running()); }
  std::string at(const std::string& path) const { return server_.base() + path; }
  Result<std::string> fetch(const std::string& path) { return fetch_markdown_image_data(at(path)); }
  LoopbackServer server_;
};

TEST_F(ImageFetch, DataUrlOfTheLowerCaseTypeWithOnlyTheAcceptHeader) {
  server_.set_routes({{"/a.png", {{"headers", headers({{"Content-Type", "IMAGE/PNG; x=1"}})}, {"body", "abc"}}},
                      {"/empty.gif", {{"headers", headers({{"Content-Type", "image/gif"}})}}}});
  // Built by hand because at() would give a lower-case scheme. "abc" is three bytes and so fills
  // one base64 group, "YWJj", without padding.
  auto png = fetch_markdown_image_data("HTTP://127.0.0.1:" + std::to_string(server_.port()) + "/a.png");
  ASSERT_TRUE(png) << png.error();
  EXPECT_EQ(*png, "data:image/png;base64,YWJj");
  auto gif = fetch("/empty.gif");
  ASSERT_TRUE(gif) << gif.error();
  // An image without a body is no error: the data URL just ends after the comma.
  EXPECT_EQ(*gif, "data:image/gif;base64,");

  auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]["requestLine"], "GET /a.png HTTP/1.1");
  // The full header list is compared, so an added User-Agent or Accept-Encoding would fail the
  // test.
  EXPECT_EQ(requests[0]["headers"],
            Json::array({{"Host", "127.0.0.1:" + std::to_string(server_.port())}, {"Accept", "image/*"}}));
}

TEST_F(ImageFetch, RefusedResponses) {
  struct Case {
    const char* path;
    Json route;
    const char* error;
  };
  // A 3xx answer that cannot be followed counts as unsuccessful: 304, 301 without a Location, and
  // 300 even with one. 4xx and 5xx give their status in the text, and 599, which has no standard
  // reason phrase, shows the number alone.
  const Case cases[] = {
      {"/jpg", {{"headers", headers({{"Content-Type", "image/jpg"}})}, {"body", "x"}}, "Unsupported image content type."},
      {"/none", {{"body", "x"}}, "Unsupported image content type."},
      {"/304", {{"status", 304}, {"contentLength", false}, {"headers", headers({{"Content-Type", "image/png"}})}},
       "Image request did not return a successful response."},
      {"/300", {{"status", 300}, {"headers", headers({{"Location", "/a"}})}},
       "Image request did not return a successful response."},
      {"/301-bare", {{"status", 301}}, "Image request did not return a successful response."},
      {"/404", {{"status", 404}, {"body", "missing"}}, "HTTP status client error (404 Not Found)"},
      {"/503", {{"status", 503}}, "HTTP status server error (503 Service Unavailable)"},
      {"/599", {{"status", 599}}, "HTTP status server error (599)"},
  };
  for (const auto& c : cases) {
    server_.set_routes({{c.path, c.route}});
    auto image = fetch(c.path);
    ASSERT_FALSE(image) << c.path;
    EXPECT_EQ(image.error(), c.error) << c.path;
  }
}

TEST_F(ImageFetch, TenMebibytesAndNotOneByteMore) {
  const Json png = headers({{"Content-Type", "image/png"}});
  // A chunked body does not tell its size in advance, so its limit can only be enforced while
  // reading. Only "/declared" can be refused from its headers.
  server_.set_routes({
      {"/exact", {{"headers", png}, {"chunked", true}, {"fill", {{"byte", "a"}, {"count", kImageSizeLimit}}}}},
      {"/over", {{"headers", png}, {"chunked", true}, {"fill", {{"byte", "a"}, {"count", kImageSizeLimit + 1}}}}},
      {"/over-close", {{"headers", png}, {"contentLength", false}, {"fill", {{"byte", "a"}, {"count", kImageSizeLimit + 1}}}}},
      // Declared too large, then silence: refused without waiting.
      {"/declared", {{"headers", png}, {"contentLength", kImageSizeLimit + 1}, {"stall", true}}},
  });
  auto exact = fetch("/exact");
  ASSERT_TRUE(exact) << exact.error();
  const std::string prefix = "data:image/png;base64,";
  ASSERT_TRUE(exact->starts_with(prefix));
  // Base64 turns every started group of 3 bytes into 4 characters: 10485760 bytes make 3495254
  // groups, hence 13981016 characters.
  EXPECT_EQ(exact->size() - prefix.size(), 13981016u);
  for (const char* path : {"/over", "/over-close", "/declared"}) {
    auto image = fetch(path);
    ASSERT_FALSE(image) << path;
    EXPECT_EQ(image.error(), "Image exceeds the 10 MiB size limit.") << path;
  }
}

TEST_F(ImageFetch, CredentialsAreRefusedBeforeAnyRequest) {
  // An empty user with a password counts as credentials too. The exact error text shows that the
  // refusal comes before any attempt to connect to port 1.
  for (const char* url : {"http://user@127.0.0.1:1/a.png", "http://user:pw@127.0.0.1:1/a.png",
                          "http://:pw@127.0.0.1:1/a.png"}) {
    auto image = fetch_markdown_image_data(url);
    ASSERT_FALSE(image) << url;
    EXPECT_EQ(image.error(), "Image URLs cannot include credentials.");
  }
  auto image = fetch_markdown_image_data("http://u@" + server_.base().substr(7) + "/a.png");
  EXPECT_EQ(image.error(), "Image URLs cannot include credentials.");
  EXPECT_EQ(fetch_markdown_image_data("ftp://127.0.0.1/a.png").error(), kExpectedWebUrlText);
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(ImageFetch, RedirectsFollowedFiveTimesEachTargetChecked) {
  Json routes = Json::object();
  // Pages hop0 to hop5 each redirect to the next and hop6 is the image. Starting at hop1 takes
  // five redirects and succeeds; starting at hop0 takes six and fails. The Location values are
  // relative, so "hop2" sent by /hop1 must resolve to /hop2.
  for (int hop = 0; hop < 6; ++hop) {
    routes["/hop" + std::to_string(hop)] = {
        {"status", std::array{301, 302, 303, 307, 308, 302}[hop]},
        {"headers", headers({{"Location", ("hop" + std::to_string(hop + 1)).c_str()}})}};
  }
  routes["/hop6"] = {{"headers", headers({{"Content-Type", "image/gif"}})}, {"body", "GIF"}};
  const std::string authority = server_.base().substr(7);
  routes["/to-ftp"] = {{"status", 302}, {"headers", headers({{"Location", "ftp://127.0.0.1/x.png"}})}};
  // Points at a page that would serve the image, so the credentials are the only reason to refuse
  // it.
  std::string with_user = "http://user:pw@" + authority + "/hop6";
  routes["/to-user"] = {{"status", 307}, {"headers", headers({{"Location", with_user.c_str()}})}};
  server_.set_routes(routes);

  auto five = fetch("/hop1");
  ASSERT_TRUE(five) << five.error();
  EXPECT_EQ(*five, "data:image/gif;base64,R0lG");
  auto six = fetch("/hop0");
  ASSERT_FALSE(six);
  EXPECT_EQ(six.error(), http::too_many_redirects_text());
  EXPECT_EQ(fetch("/to-ftp").error(), kExpectedWebUrlText);
  EXPECT_EQ(fetch("/to-user").error(), "Image URLs cannot include credentials.");
  // Holds for the redirected requests as well: following a hop must not add a header such as
  // Referer.
  for (const auto& request : server_.requests()) {
    EXPECT_EQ(LoopbackServer::header_names(request), (std::vector<std::string>{"Host", "Accept"}));
  }
}

TEST_F(ImageFetch, SeveralAtOnceThroughTheRegistry) {
  server_.set_routes({{"/a.png", {{"headers", headers({{"Content-Type", "image/png"}})}, {"body", "abc"}, {"delay", 0.3}}}});
  std::vector<std::thread> threads;
  std::vector<std::string> outputs(3);
  for (int i = 0; i < 3; ++i) {
    // i is captured by value because the loop goes on changing it. Each thread writes only its own
    // element of a vector that is already full size, so no lock is needed, and the results are
    // read after the joins.
    threads.emplace_back([&, i] {
      outputs[i] = nebri::testing::run_invoke("fetch_markdown_image", Json{{"url", at("/a.png")}}.dump(),
                                              {"PATH=/usr/bin:/bin"}).output;
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& output : outputs) EXPECT_EQ(output, "\"data:image/png;base64,YWJj\"");
  EXPECT_EQ(nebri::testing::run_invoke("fetch_markdown_image", "{}", {}).output,
            "invalid args `url` for command `fetch_markdown_image`: command fetch_markdown_image missing "
            "required key url");
}

TEST(MarkdownWebLink, OpensTheSerialisedAddressOnly) {
  auto folder = nebri::testing::make_temp_folder("nebri-link");
  auto stub = nebri::testing::make_xdg_open_stub(folder / "bin");
  // The stub's folder comes first in PATH, so it is found before a real xdg-open.
  std::vector<std::string> env = {"PATH=" + stub.string() + ":/usr/bin:/bin", "HOME=" + folder.string()};
  EXPECT_EQ(nebri::testing::run_invoke("open_markdown_web_link", R"({"url":"mailto:a@b.c"})", env).output,
            kExpectedWebUrlText);
  EXPECT_EQ(nebri::testing::run_invoke("open_markdown_web_link", R"({"url":"javascript://x"})", env).output,
            kExpectedWebUrlText);
  EXPECT_EQ(nebri::testing::run_invoke("open_markdown_web_link", R"({"url":"HTTPS://Example.COM"})", env).output,
            "null");
  // Links with credentials open: only images refuse them.
  EXPECT_EQ(nebri::testing::run_invoke("open_markdown_web_link", R"({"url":"https://u:p@x.example/a b"})", env).output,
            "null");
  std::vector<Json> calls;
  // The command may return before the stub has written its line, so the log is polled for up to
  // 600 × 50 ms, or 30 seconds. The file is read whole each time, hence the clear.
  for (int i = 0; i < 600 && calls.size() < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    calls.clear();
    std::istringstream lines(nebri::testing::file_text(stub / "calls.jsonl"));
    for (std::string line; std::getline(lines, line);) calls.push_back(Json::parse(line));
  }
  ASSERT_EQ(calls.size(), 2u);
  // The two openings may be logged in either order; sorting puts example.com first. The entries
  // hold the serialised form, with the host in lower case, the root slash added and the space as
  // %20.
  std::sort(calls.begin(), calls.end());
  EXPECT_EQ(calls[0], Json::array({"https://example.com/"}));
  EXPECT_EQ(calls[1], Json::array({"https://u:p@x.example/a%20b"}));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace nebri::markdown
