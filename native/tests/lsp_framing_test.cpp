// Framing, reading and parsing of language-server messages.
#include <gtest/gtest.h>

#include <random>

#include "lsp/diagnostics_session.h"
#include "lsp/framing.h"

namespace nebri::lsp {
namespace {

// Reads every message of a byte stream that arrives in the given pieces;
// the outcome of each read in order, as text: the body, "end" or "error".
std::vector<std::string> read_all(const std::string& stream, const std::vector<std::size_t>& pieces) {
  // at is the next unread byte of the stream, piece the next entry of pieces. The callback below
  // changes both on each read.
  std::size_t at = 0, piece = 0;
  LspMessageReader reader([&](char* buffer, std::size_t size) -> long {
    // Zero means end of input, as with read(2). For that reason pieces must not contain a 0, which
    // would end the stream early.
    if (at >= stream.size()) return 0;
    // A read gives at most what the reader asks for, what is left and what the piece allows. With
    // size 100, 30 bytes left and a piece of 4 it gives 4; once the pieces run out it gives 30.
    std::size_t take = std::min({size, stream.size() - at, piece < pieces.size() ? pieces[piece] : size});
    ++piece;
    std::memcpy(buffer, stream.data() + at, take);
    at += take;
    return static_cast<long>(take);
  });
  std::vector<std::string> outcomes;
  // Messages keep the loop going, and the first end or error closes the list. An outcome list
  // therefore has exactly one such entry, at its end.
  for (;;) {
    ReadOutcome outcome = reader.read_lsp_message();
    if (auto* message = std::get_if<Message>(&outcome)) {
      outcomes.push_back(message->dump());
      continue;
    }
    outcomes.push_back(std::holds_alternative<EndOfInput>(outcome) ? "end" : "error");
    return outcomes;
  }
}

struct StreamCase {
  const char* name;
  std::string stream;
  std::vector<std::string> outcomes;
};

std::vector<StreamCase> stream_cases() {
  // A header block that yields no usable length reads as "end", while a broken body or an
  // oversized length or line reads as "error". The length limit is 67108864 bytes (64 MiB), so
  // 67108865 is refused before its body is read. 99999999999999999999 does not fit in 64 bits and
  // counts as no length at all. A later Content-Length replaces the earlier one even when it is
  // malformed: 2 followed by 12abc leaves none.
  return {
      {"two messages back to back", "Content-Length: 7\r\n\r\n{\"a\":1}Content-Length: 2\r\n\r\n[]",
       {"{\"a\":1}", "[]", "end"}},
      {"lower-case name", "content-length: 2\r\n\r\n{}", {"{}", "end"}},
      {"space before the colon", "Content-Length : 2\r\n\r\n{}", {"end"}},
      {"plus sign", "Content-Length: +2\r\n\r\n{}", {"{}", "end"}},
      {"trailing letters clear it", "Content-Length: 2\r\nContent-Length: 12abc\r\n\r\n{}", {"end"}},
      {"minus sign", "Content-Length: -2\r\n\r\n{}", {"end"}},
      {"last length wins", "Content-Length: 9\r\nContent-Length: 2\r\n\r\n{}", {"{}", "end"}},
      {"other headers ignored", "Content-Type: x\r\nContent-Length: 2\r\nX: y\r\n\r\n{}", {"{}", "end"}},
      {"bare line feeds", "Content-Length: 2\n\n{}", {"{}", "end"}},
      {"line without colon", "garbage\r\nContent-Length: 2\r\n\r\n{}", {"{}", "end"}},
      {"body cut short", "Content-Length: 10\r\n\r\n{}", {"error"}},
      {"body not JSON", "Content-Length: 3\r\n\r\n{x}", {"error"}},
      {"header not UTF-8", "Content-Length: 2\xff\r\n\r\n{}", {"error"}},
      {"huge length fails before allocating", "Content-Length: 99999999999999\r\n\r\n{}", {"error"}},
      {"above 64 bits", "Content-Length: 99999999999999999999\r\n\r\n{}", {"end"}},
      {"just above the limit", "Content-Length: 67108865\r\n\r\n{}", {"error"}},
      {"long header line", "X: " + std::string(9000, 'a') + "\r\nContent-Length: 2\r\n\r\n{}", {"error"}},
      {"empty input", "", {"end"}},
      {"ends inside the header", "Content-Length: 2\r\n", {"end"}},
  };
}

TEST(LspFraming, StreamsReadTheSameHoweverTheyArrive) {
  // The fixed seed gives the same splits on every run, so a failing round can be repeated.
  std::mt19937 random(7);
  for (const auto& c : stream_cases()) {
    EXPECT_EQ(read_all(c.stream, {}), c.outcomes) << c.name << " (whole)";
    // One-byte pieces put a boundary at every position, including between a carriage return and
    // its line feed and inside a body.
    EXPECT_EQ(read_all(c.stream, std::vector<std::size_t>(c.stream.size() + 1, 1)), c.outcomes)
        << c.name << " (byte by byte)";
    for (int round = 0; round < 20; ++round) {
      std::vector<std::size_t> pieces;
      // random() % 9 is 0 to 8, so pieces are 1 to 9 bytes long. As there are more pieces than
      // stream bytes, they never run out before the stream does.
      for (std::size_t i = 0; i < c.stream.size() + 1; ++i) pieces.push_back(1 + random() % 9);
      EXPECT_EQ(read_all(c.stream, pieces), c.outcomes) << c.name << " (random split " << round << ")";
    }
  }
}

TEST(LspFraming, DeeplyNestedBodiesDoNotCrash) {
  // 200000 nested arrays could exhaust the stack of a recursive parser. The body is 400000 bytes,
  // well under the length limit, so it is the nesting that gets it refused.
  std::string body = std::string(200000, '[') + std::string(200000, ']');
  auto outcomes = read_all(frame_lsp_message(body), {});
  EXPECT_EQ(outcomes, std::vector<std::string>{"error"});
  // Inside 500 arrays sits a string made of [, { and an escaped quote. Brackets within a string
  // must not count as nesting, nor may the escaped quote end the string.
  std::string shallow = std::string(500, '[') + "\"[{\\\"\"" + std::string(500, ']');
  // Two outcomes are the message and then "end"; a refused body would give "error" alone.
  EXPECT_EQ(read_all(frame_lsp_message(shallow), {}).size(), 2u);
}

TEST(LspFraming, MessagesAreFramedWithTheirByteLength) {
  // é takes two bytes in UTF-8, so these seven characters are 8 bytes long. A count of characters
  // would cut off the closing brace.
  EXPECT_EQ(frame_lsp_message("{\"é\":1}"), "Content-Length: 8\r\n\r\n{\"é\":1}");
  EXPECT_EQ(shutdown_request().dump(), R"({"id":2,"jsonrpc":"2.0","method":"shutdown","params":null})");
  EXPECT_EQ(shutdown_request().dump().size(), 58u);
  EXPECT_EQ(exit_notification().dump(), R"({"jsonrpc":"2.0","method":"exit","params":null})");
  EXPECT_EQ(exit_notification().dump().size(), 47u);
  EXPECT_EQ(initialized_notification().dump(), R"({"jsonrpc":"2.0","method":"initialized","params":{}})");
  // The root is sent twice, as rootUri and as the single workspace folder. Keys come out in
  // alphabetical order, so the whole text can be compared.
  EXPECT_EQ(initialize_request("file:///r").dump(),
            R"({"id":1,"jsonrpc":"2.0","method":"initialize","params":{"capabilities":{"textDocument":)"
            R"({"publishDiagnostics":{"relatedInformation":false}}},"clientInfo":{"name":"Nebri"},)"
            R"("processId":null,"rootUri":"file:///r","workspaceFolders":[{"name":"workspace","uri":"file:///r"}]}})");
  // é is written as raw UTF-8 and not as an escape, while the line feed is escaped as JSON
  // demands.
  EXPECT_EQ(did_open_notification("file:///a.c", "c", "é\n").dump(),
            R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":)"
            R"({"languageId":"c","text":"é\n","uri":"file:///a.c","version":1}}})");
}

// Builds a publication around a JSON array given as text. The text is pasted in unchecked, so it
// must be valid JSON or parse throws.
Message publication(const std::string& diagnostics) {
  return json::Json::parse(R"({"method":"textDocument/publishDiagnostics","params":{"uri":"x","diagnostics":)" +
                        diagnostics + "}}");
}

TEST(LspFraming, PublicationsBecomeFindings) {
  const std::string range = R"("range":{"start":{"line":1,"character":2},"end":{"line":3,"character":4}})";
  struct Case {
    std::string element;
    std::string json;  // "" when the element is dropped
  };
  // Optional fields of the wrong type become null, but a bad range or message drops the element.
  // Severity must be an integer, so 1.0 and "1" give null. An integer code turns into text (1002
  // into "1002"), while 2.5 and 18446744073709551615, which exceeds a signed 64-bit integer, give
  // null. Positions must be whole numbers from 0 to 4294967295, so -1, 1.5 and 4294967296 are
  // refused.
  const std::vector<Case> cases{
      {"{" + range + R"(,"message":"m","severity":1,"code":"E1","source":"s"})",
       R"({"startLine":1,"startCharacter":2,"endLine":3,"endCharacter":4,"severity":1,"code":"E1","message":"m","source":"s"})"},
      {"{" + range + R"(,"message":"m"})",
       R"({"startLine":1,"startCharacter":2,"endLine":3,"endCharacter":4,"severity":null,"code":null,"message":"m","source":null})"},
      {"{" + range + R"(,"message":"m","severity":1.0,"code":1002,"source":5})",
       R"({"startLine":1,"startCharacter":2,"endLine":3,"endCharacter":4,"severity":null,"code":"1002","message":"m","source":null})"},
      {"{" + range + R"(,"message":"m","severity":"1","code":-5})",
       R"({"startLine":1,"startCharacter":2,"endLine":3,"endCharacter":4,"severity":null,"code":"-5","message":"m","source":null})"},
      {"{" + range + R"(,"message":"m","code":2.5})",
       R"({"startLine":1,"startCharacter":2,"endLine":3,"endCharacter":4,"severity":null,"code":null,"message":"m","source":null})"},
      {"{" + range + R"(,"message":"m","code":18446744073709551615})",
       R"({"startLine":1,"startCharacter":2,"endLine":3,"endCharacter":4,"severity":null,"code":null,"message":"m","source":null})"},
      {R"({"range":{"start":{"line":-1,"character":0},"end":{"line":0,"character":0}},"message":"m"})", ""},
      {R"({"range":{"start":{"line":1.5,"character":0},"end":{"line":0,"character":0}},"message":"m"})", ""},
      {R"({"range":{"start":{"line":4294967296,"character":0},"end":{"line":0,"character":0}},"message":"m"})", ""},
      {R"({"range":{"start":{"line":0,"character":0}},"message":"m"})", ""},
      {"{" + range + R"(,"message":3})", ""},
      {"{" + range + "}", ""},
      {"7", ""},
  };
  for (const auto& c : cases) {
    auto found = parse_lsp_diagnostics(publication("[" + c.element + "]"));
    ASSERT_TRUE(found.has_value()) << c.element;
    // A dropped element still leaves a publication with an empty list, which is not the same as no
    // publication.
    if (c.json.empty()) {
      EXPECT_TRUE(found->empty()) << c.element;
    } else {
      ASSERT_EQ(found->size(), 1u) << c.element;
      EXPECT_EQ(json::dump_compact(to_json(found->front())), c.json) << c.element;
    }
  }
  // A dropped element leaves the others in order.
  auto mixed = parse_lsp_diagnostics(publication("[" + cases[0].element + "," + cases[6].element + "," +
                                                 cases[1].element + "]"));
  ASSERT_TRUE(mixed.has_value());
  // cases[6] is the element with line -1, so two of the three remain.
  EXPECT_EQ(mixed->size(), 2u);
}

TEST(LspFraming, OnlyPublicationsCount) {
  // An empty list is an answer that found nothing, whereas the texts below give no value at all.
  // Mixing the two up would make a check answer too early or wait for nothing.
  EXPECT_TRUE(parse_lsp_diagnostics(publication("[]")).value().empty());
  // In order: a method name one letter short, missing params, diagnostics that are no array,
  // params that are no object, a reply to a request, and two bodies that are no objects.
  for (const char* text : {R"({"method":"textDocument/publishDiagnostic","params":{"diagnostics":[]}})",
                           R"({"method":"textDocument/publishDiagnostics"})",
                           R"({"method":"textDocument/publishDiagnostics","params":{"diagnostics":{}}})",
                           R"({"method":"textDocument/publishDiagnostics","params":[]})",
                           R"({"id":1,"result":{}})", "[]", "null"}) {
    EXPECT_FALSE(parse_lsp_diagnostics(json::Json::parse(text)).has_value()) << text;
  }
}

TEST(LspFraming, PathsBecomeFileUris) {
  // Bytes outside the plain set are percent-encoded one by one, so é gives %C3%A9. The byte ff is
  // not valid UTF-8 and becomes the replacement character, EF BF BD. A backslash turns into a
  // slash. Left as they are, ?, # and % would be taken for a query, a fragment and an escape.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"/home/me/My Notes/a~b.rs", "file:///home/me/My%20Notes/a~b.rs"},
      {"/", "file:///"},
      {"/caf\xc3\xa9/x.c", "file:///caf%C3%A9/x.c"},
      {"/a\\b:c_d-e.f", "file:///a/b:c_d-e.f"},
      {"/bad\xff", "file:///bad%EF%BF%BD"},
      {"/q?#%", "file:///q%3F%23%25"},
  };
  for (const auto& [path, uri] : cases) EXPECT_EQ(path_to_file_uri(path), uri) << path;
}

}  // namespace
}  // namespace nebri::lsp
