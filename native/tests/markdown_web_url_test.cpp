// The web address check against Node's URL parser, which computes the
// expected serialisation of every case when the test runs.
#include <gtest/gtest.h>
#include <stdio.h>

#include "loopback_server.h"
#include "markdown/web_url.h"

namespace nebri::markdown {
namespace {

using json::Json;

// Inputs that pass the scheme test; each must serialise as `new URL(x).href`
// does, or fail where it throws.
const char* const kParsed[] = {
    "HTTP://Example.COM",
    "Https://EXAMPLE.com:443/a",
    "http://x:80/",
    "http://x:0080/p",
    "https://x:80/",
    "http://x:/",
    "http://x:65535/",
    "http://x:65536/",
    "http://x:8a/",
    "http://x/a/./b/../c",
    "http://x/a/%2e%2E/b",
    "http://x/a/.%2e",
    "http://x/a/..",
    "http://x/.",
    "http://x/../../a",
    "http://x/a b<c>\"d`{}|^",
    "http://x/?q=a b'\"<>`{}",
    "http://x/#f a\"<>`{}#",
    "http://x/p?q#f?g",
    "http://x/p#f?g",
    "http://x\\a\\b",
    "http:///x",
    "http://x/a\tb\nc\r",
    "http://x\t.y/",
    "http://x/ ",
    "http://x/%zz%41",
    "http://x/é?é#é",
    "http://2130706433/",
    "http://0x7f.1/",
    "http://127.1/",
    "http://0x7F.0.0.1",
    "http://0177.0.0.1/",
    "http://127.0.0.1./",
    "http://1.2.3.4.5/",
    "http://256.0.0.1/",
    "http://1.2.3.256/",
    "http://0x100000000/",
    "http://4294967295/",
    "http://1.2.3.09/",
    "http://x.0x1/",
    "http://x.09/",
    "http://[::1]/",
    "http://[0:0:0:0:0:0:0:1]:8080/",
    "http://[::ffff:1.2.3.4]/",
    "http://[2001:db8::1:0:0:1]/",
    "http://[2001:DB8:0:0:1:0:0:0]/",
    "http://[1:0:0:2::3:0]/",
    "http://[::1/",
    "http://[::1::2]/",
    "http://[1:2:3:4:5:6:7:8:9]/",
    "http://[::1.2.3]/",
    "http://[:1]/",
    "http://Bücher.de/",
    "http://faß.de/",
    "http://ＥＸＡＭＰＬＥ．com/",
    "http://例え.テスト/",
    "http://xn--bcher-kva.de/",
    "http://a-.bücher.de/",
    "http://ab--c.Bücher.DE./",
    "http://münchen..de/",
    "http://x。y｡z/",
    "http://%41.com/",
    "http://a%25b/",
    "http://x..y/",
    "http://x y/",
    "http://x<y/",
    "http://u:p@x/",
    "http://u@x/",
    "http://:p@x/",
    "http://u:@x/",
    "http://a@b@x/",
    "http://a:b:c@x/",
    "http://us er:p^|w@x/",
    "http://@x/",
    "http://x@/",
    "http://x@:80/",
    "https://x?",
    "http://x#",
    "http://",
    "http://:80/",
};

// Refused by the scheme test or for lack of a host.
const char* const kRefused[] = {
    "//x", "http:/x", " http://x", "\thttp://x", "mailto:a@b.c", "mailto://a@b.c", "file:///etc/passwd",
    "javascript://alert(1)", "ftp://x/", "", "http//x", "httpx://x", "http:\\\\x", "ht\ttp://x",
};

// Returns one entry per input, in input order: the href as a string, or null where Node's URL
// constructor throws. One Node process handles the whole list.
std::vector<Json> node_hrefs(const std::vector<std::string>& inputs) {
  auto folder = nebri::testing::make_temp_folder("nebri-url");
  // The inputs travel in a file, so their quotes, backslashes and line breaks never meet the
  // shell. The temporary stream closes at the end of this statement, before Node reads the file.
  std::ofstream(folder / "inputs.json") << Json(inputs).dump();
  std::string command =
      "node -e 'const inputs = JSON.parse(require(\"fs\").readFileSync(process.argv[1], \"utf8\"));"
      "console.log(JSON.stringify(inputs.map(x => { try { return new URL(x).href; } catch { return null; } })))' '" +
      (folder / "inputs.json").string() + "'";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    // Bytes are appended as they come, so a character split between two reads is whole again in
    // the output.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    ::pclose(pipe);
  }
  std::filesystem::remove_all(folder);
  // If Node did not run, the output is empty and parsing throws, so the test fails instead of
  // passing with nothing compared. Elements stay Json because a plain string could not hold the
  // null of a refused input.
  return Json::parse(output).get<std::vector<Json>>();
}

TEST(MarkdownWebUrl, SerialisesAsTheUrlStandard) {
  std::vector<std::string> inputs(std::begin(kParsed), std::end(kParsed));
  auto expected = node_hrefs(inputs);
  // The two lists are paired by index, so a shorter answer must stop the test here.
  ASSERT_EQ(expected.size(), inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    auto url = markdown_web_url(inputs[i]);
    if (expected[i].is_null()) {
      EXPECT_FALSE(url) << Json(inputs[i]).dump() << " gave " << (url ? url->href() : "");
      if (!url) {
        EXPECT_EQ(url.error(), kExpectedWebUrlText);
      }
    } else {
      // Fatal because the next line dereferences the result. A differing href is only recorded, so
      // the remaining inputs are still compared.
      ASSERT_TRUE(url) << Json(inputs[i]).dump() << " expected " << expected[i];
      EXPECT_EQ(url->href(), expected[i].get<std::string>()) << Json(inputs[i]).dump();
    }
  }
}

TEST(MarkdownWebUrl, RefusesOtherSchemesAndRelativeForms) {
  for (const char* input : kRefused) {
    auto url = markdown_web_url(input);
    ASSERT_FALSE(url) << Json(input).dump();
    EXPECT_EQ(url.error(), kExpectedWebUrlText);
  }
}

TEST(MarkdownWebUrl, CredentialsAndHostKinds) {
  EXPECT_TRUE(markdown_web_url("https://user@x/")->has_credentials());
  // A password without a user counts as credentials, whereas the bare "@" below, with both parts
  // empty, does not.
  EXPECT_TRUE(markdown_web_url("https://:secret@x/")->has_credentials());
  EXPECT_TRUE(markdown_web_url("https://u:p@x/")->has_credentials());
  EXPECT_FALSE(markdown_web_url("https://@x/")->has_credentials());
  // The kind follows from the parsed host and not from its spelling: the short form "127.1" is
  // already an IPv4 address. "localhost" stays a name, so code that treats it as local must
  // compare the text.
  EXPECT_TRUE(std::holds_alternative<Ipv4Address>(markdown_web_url("http://127.1/")->host.value));
  EXPECT_TRUE(std::holds_alternative<Ipv6Address>(markdown_web_url("http://[::1]/")->host.value));
  EXPECT_TRUE(std::holds_alternative<std::string>(markdown_web_url("http://localhost/")->host.value));
}

}  // namespace
}  // namespace nebri::markdown
