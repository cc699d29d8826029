/*
 * Sends real requests through http_send to a loopback server and checks both the answer and what
 * arrived on the wire. A test first installs routes, JSON records that script the server's answers
 * by path, then sends, and often reads the server's request log to prove what was or was not sent.
 * Failures come back as error texts that are compared word for word; several are libcurl's own
 * wording, so a change there breaks these tests. The plain HTTP tests share a fixture with a
 * running server, while the HTTPS ones create a certificate authority in a temporary folder and
 * start their own TLS server.
 */
#include "online/http/http_client.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "loopback_server.h"
#include "online/http/status_text.h"

namespace nebri::http {
namespace {

using json::Json;
using nebri::testing::LoopbackServer;

// 599 and 299 have no standard phrase, so the result is the bare digits with no trailing space.
TEST(StatusText, CodeAndStandardPhraseOrDigitsAlone) {
  const std::pair<long, const char*> cases[] = {
      {200, "200 OK"},          {304, "304 Not Modified"},         {404, "404 Not Found"},
      {500, "500 Internal Server Error"}, {503, "503 Service Unavailable"},
      {599, "599"},             {299, "299"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(status_text(code), text) << code;
}

class HttpClientTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes googletest skip the test body, so no test runs against a server
  // that did not start.
  void SetUp() override { ASSERT_TRUE(server_.running()); }
  HttpRequest get(const std::string& path) {
    HttpRequest request;
    request.url = server_.base() + path;
    // Far longer than a loopback exchange needs; the test that wants a timeout sets a shorter
    // limit itself.
    request.timeout_ms = 60000;
    return request;
  }
  LoopbackServer server_;
};

TEST_F(HttpClientTest, SendsOnlyTheListedHeadersInOrder) {
  server_.set_routes({{"/feed", {{"status", 200}, {"body", "hello"},
                                 {"headers", Json::array({{"X-Extra", "one"}})}}}});
  HttpRequest request = get("/feed?x=1");
  request.headers = {{"Accept", "application/json"}, {"User-Agent", "Nebri/1.3.1"}};
  auto response = http_send(request);
  ASSERT_TRUE(response) << response.error();
  EXPECT_EQ(response->head.status, 200);
  EXPECT_EQ(response->body, "hello");
  EXPECT_TRUE(response->body_read);
  EXPECT_EQ(response->head.content_length, 5u);
  ASSERT_NE(response->head.header("x-extra"), nullptr);
  EXPECT_EQ(*response->head.header("x-extra"), "one");

  auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["requestLine"], "GET /feed?x=1 HTTP/1.1");
  EXPECT_EQ(LoopbackServer::header_names(requests[0]),
            (std::vector<std::string>{"Host", "Accept", "User-Agent"}));
}

TEST_F(HttpClientTest, PostsTheBodyExactlyWithoutAnExpectRoundTrip) {
  server_.set_routes({{"/post", {{"status", 204}}}});
  HttpRequest request = get("/post");
  request.method = "POST";
  request.headers = {{"Content-Type", "application/json"}, {"X-One", "1"}};
  // 3000 + 1 + 3 = 3004 bytes. The quote and the three-byte UTF-8 character would reveal any
  // escaping or re-encoding on the way.
  request.body = std::string(3000, 'x') + "\"\xe3\x81\x82";
  auto response = http_send(request);
  ASSERT_TRUE(response) << response.error();
  EXPECT_EQ(response->head.status, 204);
  auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["method"], "POST");
  EXPECT_EQ(requests[0]["body"], request.body);
  auto names = LoopbackServer::header_names(requests[0]);
  // libcurl can add `Expect: 100-continue` to larger posts by itself and then hold the body back
  // while it waits for the server's go-ahead.
  EXPECT_EQ(std::count(names.begin(), names.end(), "Expect"), 0);
  auto type = std::find(names.begin(), names.end(), "Content-Type");
  ASSERT_NE(type, names.end());
  EXPECT_EQ(*(type + 1), "X-One");
}

TEST_F(HttpClientTest, BodyReadingStopsOneByteAfterTheLimit) {
  struct Case {
    std::size_t count;
    Json declared;
    bool chunked;
    bool over;
  };
  const Case cases[] = {
      {16384, false, false, false}, {16385, false, false, true},
      {16384, nullptr, true, false}, {40000, nullptr, true, true},
      {16385, 16385, false, true},
  };
  for (const auto& c : cases) {
    Json route = {{"fill", {{"byte", "a"}, {"count", c.count}}}, {"chunked", c.chunked}};
    // Null leaves the key out of the route, while false and numbers are passed on to the server as
    // they are.
    if (!c.declared.is_null()) route["contentLength"] = c.declared;
    server_.set_routes({{"/big", route}});
    HttpRequest request = get("/big");
    request.body_limit = 16384;
    auto response = http_send(request);
    ASSERT_TRUE(response) << response.error();
    EXPECT_EQ(response->over_limit, c.over) << c.count;
    // Exactly 16384 bytes is within the limit. Beyond it the body keeps 16385 bytes, the one extra
    // byte being the proof of excess, so the 40000-byte answer is cut to 16385 too.
    EXPECT_EQ(response->body.size(), c.over ? 16385u : c.count);
  }
}

TEST_F(HttpClientTest, DeclinedBodyIsNeverWaitedFor) {
  // The server declares a body and then sends nothing: only a declined
  // body lets the request end before its time limit.
  server_.set_routes({{"/stall", {{"status", 200}, {"contentLength", 20000}, {"stall", true}}}});
  HttpRequest request = get("/stall");
  request.read_body = [](const HttpHead& head) { return !(head.content_length > 16384u); };
  auto response = http_send(request);
  ASSERT_TRUE(response) << response.error();
  EXPECT_FALSE(response->body_read);
  EXPECT_EQ(response->head.status, 200);
  EXPECT_EQ(response->head.content_length, 20000u);
}

TEST_F(HttpClientTest, TimeLimitGivesTheClientsText) {
  server_.set_routes({{"/slow", {{"delay", 30}, {"body", "late"}}}});
  HttpRequest request = get("/slow");
  request.timeout_ms = 500;
  auto response = http_send(request);
  ASSERT_FALSE(response);
  EXPECT_EQ(response.error(), "Timeout was reached");
}

TEST_F(HttpClientTest, RedirectsAreFollowedTenTimesOnHttpOnly) {
  Json routes = Json::object();
  // Hops 0 to 10 each redirect to the next, alternating 302 and 307, and /hop11 ends the chain.
  // Starting at /hop1 therefore takes ten redirects, the most allowed, and starting at /hop0 takes
  // eleven.
  for (int hop = 0; hop < 11; ++hop) {
    routes["/hop" + std::to_string(hop)] = {
        {"status", hop % 2 == 0 ? 302 : 307},
        {"body", "moved"},
        {"headers", Json::array({{"Location", "/hop" + std::to_string(hop + 1)}})}};
  }
  routes["/hop11"] = {{"body", "end"}};
  routes["/ftp"] = {{"status", 301}, {"headers", Json::array({{"Location", "ftp://127.0.0.1/x"}})}};
  server_.set_routes(routes);

  auto ten = http_send(get("/hop1"));
  ASSERT_TRUE(ten) << ten.error();
  EXPECT_EQ(ten->head.status, 200);
  EXPECT_EQ(ten->body, "end");

  auto eleven = http_send(get("/hop0"));
  ASSERT_FALSE(eleven);
  EXPECT_EQ(eleven.error(), too_many_redirects_text());

  auto ftp = http_send(get("/ftp"));
  ASSERT_FALSE(ftp);
  EXPECT_EQ(ftp.error(), "Unsupported protocol");
}

TEST_F(HttpClientTest, UnfollowedRedirectNamesItsAbsoluteTarget) {
  HttpRequest request = get("/img/moved");
  server_.set_routes({{"/img/moved", {{"status", 302}, {"headers", Json::array({{"Location", "next.png?a=1"}})}}}});
  request.max_redirects = 0;
  auto response = http_send(request);
  ASSERT_TRUE(response) << response.error();
  EXPECT_EQ(response->head.status, 302);
  // With no redirects allowed, the 302 counts as a successful response. The relative
  // `next.png?a=1` is resolved against /img/moved, so it replaces the last path segment and keeps
  // its own query.
  EXPECT_EQ(response->redirect_url, server_.base() + "/img/next.png?a=1");
  EXPECT_EQ(server_.requests().size(), 1u);
}

TEST_F(HttpClientTest, RefusedAddressSendsNothing) {
  server_.set_routes({{"/x", {{"body", "x"}}}});
  HttpRequest request = get("/x");
  std::string seen;
  // A returned text refuses the address and becomes the error of the whole request. The empty
  // request log shows that the check runs before anything is sent.
  request.check_address = [&seen](const std::string& address) -> std::optional<std::string> {
    seen = address;
    return "Address refused.";
  };
  auto response = http_send(request);
  ASSERT_FALSE(response);
  EXPECT_EQ(response.error(), "Address refused.");
  EXPECT_EQ(seen, "127.0.0.1");
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(HttpClientTest, ProxiesNamedInTheEnvironmentAreNotUsed) {
  server_.set_routes({{"/direct", {{"body", "direct"}}}});
  for (const char* name : {"http_proxy", "HTTPS_PROXY", "ALL_PROXY"}) ::setenv(name, "http://127.0.0.1:9", 1);
  auto response = http_send(get("/direct"));
  // Environment variables belong to the whole process, so they are removed before the first
  // assertion, which could otherwise return early and leave them set for later tests.
  for (const char* name : {"http_proxy", "HTTPS_PROXY", "ALL_PROXY"}) ::unsetenv(name);
  ASSERT_TRUE(response) << response.error();
  EXPECT_EQ(response->body, "direct");
}

TEST_F(HttpClientTest, PooledRequestsFromSeveralThreads) {
  server_.set_routes({{"/a", {{"body", "a"}}}});
  auto pool = ConnectionPool::create();
  ASSERT_TRUE(pool) << pool.error();
  std::vector<std::thread> threads;
  // The threads only count successes, and the one expectation runs after all of them have been
  // joined.
  std::atomic<int> good{0};
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      HttpRequest request = get("/a");
      request.pool = *pool;
      auto response = http_send(request);
      if (response && response->body == "a") ++good;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(good.load(), 4);
}

class HttpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = nebri::testing::make_temp_folder("nebri-ca");
    ASSERT_TRUE(nebri::testing::make_test_ca(folder_));
  }
  // googletest calls this even after SetUp failed. The error_code overload keeps a failed removal
  // from throwing.
  void TearDown() override {
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }
  std::filesystem::path folder_;
};

TEST_F(HttpsTest, ServerOfTheTrustedAuthorityIsAccepted) {
  LoopbackServer server(LoopbackServer::tls(folder_ / "server.pem", folder_ / "server.key"));
  ASSERT_TRUE(server.running());
  server.set_routes({{"/x", {{"body", "secure"}}}});
  std::string roots = nebri::testing::file_text(folder_ / "ca.pem");
  HttpRequest request;
  request.url = server.base("https") + "/x";
  request.roots = roots;
  auto response = http_send(request);
  ASSERT_TRUE(response) << response.error();
  EXPECT_EQ(response->body, "secure");

  // The built-in roots do not know the test authority.
  request.roots = root_certificates();
  // Same server and same request except for the roots, so the first acceptance must have come from
  // the test authority.
  auto untrusted = http_send(request);
  ASSERT_FALSE(untrusted);
  EXPECT_EQ(untrusted.error(), "SSL peer certificate or SSH remote key was not OK");
}

TEST_F(HttpsTest, SystemCertificateSettingsAreNotRead) {
  LoopbackServer server(LoopbackServer::tls(folder_ / "self.pem", folder_ / "self.key"));
  ASSERT_TRUE(server.running());
  server.set_routes({{"/x", {{"body", "x"}}}});
  ::setenv("SSL_CERT_FILE", (folder_ / "self.pem").c_str(), 1);
  ::setenv("SSL_CERT_DIR", folder_.c_str(), 1);
  // The roots are left at their default. Both variables point OpenSSL at the server's own
  // certificate, so a client that honoured them would accept this server.
  HttpRequest request;
  request.url = server.base("https") + "/x";
  auto response = http_send(request);
  ::unsetenv("SSL_CERT_FILE");
  ::unsetenv("SSL_CERT_DIR");
  ASSERT_FALSE(response);
  EXPECT_EQ(response.error(), "SSL peer certificate or SSH remote key was not OK");
  // The handshake fails before any HTTP request is written, so the log stays empty.
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace nebri::http
