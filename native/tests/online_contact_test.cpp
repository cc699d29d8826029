/*
 * Checks the contact client from the inside out: first the pure rules for width, trimming,
 * addresses, body text and signature, then whole requests to a loopback server. The fixture gives
 * that server and the client's site settings the same signing key, so the server can judge a
 * signed message and record its verdict beside the request. A test sets the routes, calls the
 * client and then reads back the recorded requests, which pile up across route changes. Errors are
 * compared as whole strings, so rewording one in the client breaks a test here.
 */
#include <gtest/gtest.h>

#include "lib/digest.h"
#include "loopback_server.h"
#include "online/contact.h"
#include "online/http/http_client.h"
#include "online/http/status_text.h"

namespace nebri::online {
namespace {

using json::Json;
using nebri::testing::LoopbackServer;

const std::string kTestKey(67, 'k');

std::string repeat(std::string_view piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

TEST(ContactRules, WidthsTrimmingAndAddresses) {
  // Width is counted in half-width columns, not bytes: あ counts 2 and a counts 1, which gives 3
  // for the pair, and the emoji counts 2 although it takes four bytes of UTF-8.
  EXPECT_EQ(message_width("abc"), 3u);
  EXPECT_EQ(message_width("あa"), 3u);
  EXPECT_EQ(message_width("😀"), 2u);
  // Unicode white space goes from both ends, not just the ASCII kind, while the space between a
  // and b stays.
  EXPECT_EQ(trim_white_space("\u3000\t a b\u00a0\n\u2028"), "a b");
  EXPECT_EQ(trim_white_space(" \u0085 "), "");
  EXPECT_EQ(trim_white_space("\u200bx"), "\u200bx");  // not White_Space

  // The part before the domain is loosely judged: a second @ and non-ASCII letters pass. The
  // invalid list shows what is insisted on: text before the @, a dot in the domain that is neither
  // its first nor its last character, and no white space anywhere, U+00A0 and U+3000 included.
  const char* valid[] = {"a@b.c", "a@b@c.d", "user.name+tag@example.co.jp", "あ@例え.jp"};
  for (const char* address : valid) EXPECT_TRUE(is_valid_reply_email(address)) << address;
  // The suffix is five bytes, so 250 letters land one byte over the limit and the 249 letters used
  // below land exactly on it.
  std::string long_address = std::string(250, 'a') + "@b.cd";  // 255 bytes
  const std::string invalid[] = {"", "ab.c", "@b.c", "a@", "a@bc", "a@.b.c", "a@b.c.", "a b@c.d",
                                 "a@b\u00a0c.d", "a@b.c\u3000x", "a\t@b.c", long_address};
  for (const auto& address : invalid) EXPECT_FALSE(is_valid_reply_email(address)) << address;
  EXPECT_TRUE(is_valid_reply_email(std::string(249, 'a') + "@b.cd"));  // 254 bytes
}

TEST(ContactRules, BodyIsCompactWithItsKeysInOrder) {
  // The signature covers the body's exact text, so its spelling is fixed here: quotes, backslashes
  // and control characters are escaped, while the slash and U+2028 go out raw.
  EXPECT_EQ(contact_body("tab\tquote\"back\\\x01/\u2028", "a@b.c"),
            "{\"appVersion\":\"1.3.1\",\"message\":\"tab\\tquote\\\"back\\\\\\u0001/\u2028\","
            "\"replyEmail\":\"a@b.c\",\"subject\":\"Nebriエディタアプリから連絡\"}");
}

TEST(ContactRules, SignatureAndNonce) {
  std::string body = contact_body(repeat("あ", 15), "a@b.c");
  // The last argument fills the nine digits after the seconds: 1700000000 and 5 become
  // 1700000000000000005. The nonce hashes that number, the process id and the body, one per line,
  // so the expected value has to be computed in this same process.
  auto first = sign_contact_body(body, kTestKey, 1700000000, 5);
  auto second = sign_contact_body(body, kTestKey, 1700000000, 6);
  EXPECT_EQ(first.timestamp, "1700000000");
  EXPECT_EQ(first.nonce, sha256_hex("1700000000000000005\n" + std::to_string(::getpid()) + "\n" + body));
  EXPECT_NE(first.nonce, second.nonce);  // equal messages in one second
  EXPECT_EQ(first.signature.size(), 64u);
  EXPECT_NE(first.signature, sign_contact_body(body, "other", 1700000000, 5).signature);
}

// Starts from the build's own sites and replaces just the two settings that the contact calls
// need, the site address and the signing key. Tests may change sites_ freely, since each one gets
// a new fixture.
class Contact : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running against a server that never
    // started.
    ASSERT_TRUE(server_.running());
    sites_.main_site = server_.base();
    sites_.contact_signing_key = kTestKey;
  }
  // Static because it runs while server_ is being constructed, before the rest of the fixture's
  // members exist.
  static LoopbackServer::Options options() {
    LoopbackServer::Options options;
    options.contact_key = kTestKey;
    return options;
  }
  LoopbackServer server_{options()};
  Sites sites_ = Sites::from_build();
};

TEST_F(Contact, AccessAnswers) {
  struct Case {
    Json route;
    bool open;
    const char* error;  // nullptr: answered `open`
  };
  // Surrounding white space is ignored before the answer is compared with 1 or 0, and the declared
  // charset is honoured. Anything else is quoted in the error in its trimmed form, so " yes "
  // appears as yes and an empty body leaves nothing after the colon. The size check has to work
  // both on bytes counted while reading, when no length is declared, and on the declared length
  // alone, when the body never comes.
  const Case cases[] = {
      {{{"body", "1\n"}}, true, nullptr},
      {{{"body", "0"}}, false, nullptr},
      {{{"body", "\u3000 1\r\n"}, {"headers", Json::array({{"Content-Type", "text/plain; charset=utf-8"}})}}, true, nullptr},
      {{{"bodyBase64", "ADE="}, {"headers", Json::array({{"Content-Type", "text/plain; charset=UTF-16BE"}})}}, true, nullptr},
      {{{"body", " yes "}}, false, "Unexpected contact access response: yes"},
      {{{"body", ""}}, false, "Unexpected contact access response: "},
      {{{"status", 503}}, false, "Contact access endpoint returned 503 Service Unavailable."},
      {{{"fill", {{"byte", "1"}, {"count", 16385}}}, {"contentLength", false}}, false,
       "Contact access response was too large."},
      {{{"contentLength", 16385}, {"stall", true}}, false, "Contact access response was too large."},
  };
  for (const auto& c : cases) {
    server_.set_routes({{"/editor/access.php", c.route}});
    auto open = check_contact_access(sites_);
    if (c.error == nullptr) {
      ASSERT_TRUE(open) << c.route.dump() << ": " << open.error();
      EXPECT_EQ(*open, c.open) << c.route.dump();
    } else {
      ASSERT_FALSE(open) << c.route.dump();
      EXPECT_EQ(open.error(), c.error);
    }
  }
  // The log holds the requests of all the cases in order, so the first entry belongs to the first
  // row.
  auto requests = server_.requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0]["requestLine"], "GET /editor/access.php HTTP/1.1");
  EXPECT_EQ(requests[0]["headers"][1], Json::array({"Accept", "text/plain"}));
  EXPECT_EQ(requests[0]["headers"][2], Json::array({"User-Agent", "Nebri"}));
}

// Each row spoils one argument and leaves the other acceptable, so the expected text points to a
// single rule. The first row has 29 letters inside white space, which shows that the minimum of 30
// is measured after trimming.
TEST_F(Contact, RefusedMessagesSendNothing) {
  struct Case {
    std::string message;
    std::string address;
    const char* error;
  };
  // Fifteen characters of width 2 make exactly the minimum of 30.
  const std::string enough = repeat("あ", 15);
  const Case cases[] = {
      {" \n\t" + std::string(29, 'a') + "\r\n  ", "a@b.c", "Message must be at least 30 half-width characters."},
      {"", "a@b.c", "Message must be at least 30 half-width characters."},
      {repeat("あ", 4001), "a@b.c", "Message is too long."},
      {enough, "", "Reply email is invalid."},
      {enough, "ab.c", "Reply email is invalid."},
      {enough, "@b.c", "Reply email is invalid."},
      {enough, "a@", "Reply email is invalid."},
      {enough, "a@bc", "Reply email is invalid."},
      {enough, "a@.bc", "Reply email is invalid."},
      {enough, "a@b.c.", "Reply email is invalid."},
      {enough, "a @b.c", "Reply email is invalid."},
      {enough, "a@b\u00a0.c", "Reply email is invalid."},
      {enough, std::string(250, 'a') + "@b.cd", "Reply email is invalid."},
  };
  // The endpoint would accept a message, so one that slipped through would both succeed and show
  // up in the request log.
  server_.set_routes({{"/editor/contact.php", {{"status", 200}}}});
  for (const auto& c : cases) {
    auto sent = send_contact_message(sites_, c.message, c.address);
    ASSERT_FALSE(sent) << c.address;
    EXPECT_EQ(sent.error(), c.error) << c.address;
  }
  // This comes last because it changes the fixture's sites: from here on no message can be signed.
  sites_.contact_signing_key.clear();
  auto unsigned_send = send_contact_message(sites_, enough, "a@b.c");
  ASSERT_FALSE(unsigned_send);
  EXPECT_EQ(unsigned_send.error(), "This build cannot sign contact messages.");
  EXPECT_TRUE(server_.requests().empty());
}

// Sends three messages: one padded with white space, the same one without padding, and one of 4000
// characters, the longest length that passes, since 4001 is refused above.
TEST_F(Contact, SignedMessageAsTheEndpointChecksIt) {
  server_.set_routes({{"/editor/contact.php", {{"status", 200}, {"body", "{\"ok\":true}"}}}});
  auto sent = send_contact_message(sites_, "\n " + repeat("あ", 15) + " \t", " a@b@c.d ");
  ASSERT_TRUE(sent) << sent.error();
  ASSERT_TRUE(send_contact_message(sites_, repeat("あ", 15), "a@b@c.d"));
  ASSERT_TRUE(send_contact_message(sites_, repeat("あ", 4000), "a@b.c"));

  auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 3u);
  const auto& first = requests[0];
  EXPECT_EQ(first["requestLine"], "POST /editor/contact.php HTTP/1.1");
  // The contact entry is the loopback server's verdict on the signed request, not the body that
  // the route answers with.
  EXPECT_EQ(first["contact"], Json::parse(R"({"ok":true})"));
  EXPECT_EQ(first["body"], "{\"appVersion\":\"1.3.1\",\"message\":\"" + repeat("あ", 15) +
                               "\",\"replyEmail\":\"a@b@c.d\",\"subject\":\"Nebriエディタアプリから連絡\"}");
  // Host and Content-Length are left out so that their position does not matter; the other six
  // must come in exactly this order.
  std::vector<std::string> names = LoopbackServer::header_names(first);
  std::vector<std::string> six;
  for (const auto& name : names) {
    if (name != "Host" && name != "Content-Length") six.push_back(name);
  }
  EXPECT_EQ(six, (std::vector<std::string>{"Content-Type", "Accept", "User-Agent", "X-Nebri-Timestamp",
                                           "X-Nebri-Nonce", "X-Nebri-Signature"}));
  // Trimming makes the first two bodies identical, yet their nonces must differ, or the endpoint
  // could not tell a second message from a repeat of the first.
  EXPECT_EQ(requests[1]["body"], first["body"]);
  // A missing header gives an empty string, so if neither request had a nonce the comparison below
  // would still fail.
  auto nonce = [](const Json& request) {
    for (const auto& header : request["headers"]) {
      if (header[0] == "X-Nebri-Nonce") return header[1].get<std::string>();
    }
    return std::string();
  };
  EXPECT_NE(nonce(first), nonce(requests[1]));
  EXPECT_EQ(requests[2]["contact"], Json::parse(R"({"ok":true})"));
}

TEST_F(Contact, EndpointStatusAndAnUnreadReply) {
  server_.set_routes({{"/editor/contact.php", {{"status", 500}, {"body", "oops"}}}});
  EXPECT_EQ(send_contact_message(sites_, repeat("x", 30), "a@b.c").error(),
            "Contact endpoint returned 500 Internal Server Error.");
  // The reply's body is not read, so one that never comes costs nothing.
  server_.set_routes({{"/editor/contact.php", {{"status", 200}, {"contentLength", 100}, {"stall", true}}}});
  EXPECT_TRUE(send_contact_message(sites_, repeat("x", 30), "a@b.c"));
}

// The explicit array keeps the header as a list of name and value; a bare braced pair would turn
// into a JSON object.
Json redirect_to(long status, const std::string& location) {
  return {{"status", status}, {"headers", Json::array({{"Location", location}})}};
}

TEST_F(Contact, TheSignedMessageIsNeverRedirectedToAnotherOrigin) {
  LoopbackServer elsewhere{options()};
  ASSERT_TRUE(elsewhere.running());
  elsewhere.set_routes({{"/editor/contact.php", {{"status", 200}}}});
  // This target is the same server and port under another host name, which still counts as another
  // origin. Following it would come back to server_ and push its count above the ten attempts,
  // five statuses times two targets.
  const std::string other_host = "http://localhost:" + std::to_string(server_.port()) + "/editor/contact.php";
  for (long status : {301L, 302L, 303L, 307L, 308L}) {
    for (const std::string& target : {elsewhere.base() + "/editor/contact.php", other_host}) {
      server_.set_routes({{"/editor/contact.php", redirect_to(status, target)}});
      auto sent = send_contact_message(sites_, repeat("x", 30), "a@b.c");
      ASSERT_FALSE(sent) << status << " " << target;
      EXPECT_EQ(sent.error(), "Contact endpoint returned " + http::status_text(status) + ".") << target;
    }
  }
  EXPECT_TRUE(elsewhere.requests().empty()) << elsewhere.requests().size() << " requests reached another origin";
  EXPECT_EQ(server_.requests().size(), 10u) << "one request per attempt, nothing followed back to it";

  // From https to plain http on the same host: never.
  auto folder = nebri::testing::make_temp_folder("nebri-ca");
  ASSERT_TRUE(nebri::testing::make_test_ca(folder));
  LoopbackServer https(LoopbackServer::tls(folder / "server.pem", folder / "server.key"));
  ASSERT_TRUE(https.running());
  std::string roots = nebri::testing::file_text(folder / "ca.pem");
  // The copy keeps the signing key, so the message does get as far as being sent and redirected.
  Sites secure = sites_;
  secure.main_site = https.base("https");
  secure.roots = roots;
  https.set_routes({{"/editor/contact.php", redirect_to(308, elsewhere.base() + "/editor/contact.php")}});
  auto downgraded = send_contact_message(secure, repeat("x", 30), "a@b.c");
  ASSERT_FALSE(downgraded);
  EXPECT_EQ(downgraded.error(), "Contact endpoint returned 308 Permanent Redirect.");
  EXPECT_TRUE(elsewhere.requests().empty());
  std::filesystem::remove_all(folder);
}

TEST_F(Contact, ARedirectWithinTheEndpointsOriginIsFollowedWithTheSignedBody) {
  server_.set_routes({{"/editor/contact.php", redirect_to(307, "/editor/moved.php")},
                      {"/editor/moved.php", {{"status", 200}}}});
  auto sent = send_contact_message(sites_, repeat("x", 30), "a@b.c");
  ASSERT_TRUE(sent) << sent.error();
  auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1]["requestLine"], "POST /editor/moved.php HTTP/1.1");
  EXPECT_EQ(requests[1]["body"], requests[0]["body"]);
  // Equal headers include the timestamp, nonce and signature, so the client repeats the signed
  // request and does not sign it again.
  EXPECT_EQ(requests[1]["headers"], requests[0]["headers"]) << "the same signed headers";

  // A loop within the origin ends at the client's redirect limit.
  server_.set_routes({{"/editor/contact.php", redirect_to(307, "/editor/contact.php")}});
  auto looped = send_contact_message(sites_, repeat("x", 30), "a@b.c");
  ASSERT_FALSE(looped);
  EXPECT_EQ(looped.error(), http::too_many_redirects_text());
}

}  // namespace
}  // namespace nebri::online
