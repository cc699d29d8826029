// The wire layer of a language-server session: Content-Length framing in
// both directions, reading one message back, the findings of a
// publishDiagnostics notification, and file URIs.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/json_kinds.h"
#include "lib/result.h"

namespace nebri::lsp {

// A message read from a server, and one the session writes (its objects
// keep their keys sorted, so every body is written in ascending key order).
using Message = json::Json;
using OutgoingMessage = nlohmann::json;
using Clock = std::chrono::steady_clock;

// A body announced above this, or a header line longer than the line
// limit, is a failed read: nothing that large is ever allocated.
inline constexpr std::uint64_t kMaxMessageBytes = 64ull << 20;
inline constexpr std::size_t kMaxHeaderLineBytes = 8 * 1024;
inline constexpr std::size_t kReadBufferBytes = 8192;

struct LspDiagnostic {
  std::uint32_t start_line = 0;
  std::uint32_t start_character = 0;
  std::uint32_t end_line = 0;
  std::uint32_t end_character = 0;
  std::optional<std::uint32_t> severity;
  std::optional<std::string> code;
  std::string message;
  std::optional<std::string> source;
  bool operator==(const LspDiagnostic&) const = default;
};

json::Json to_json(const LspDiagnostic& diagnostic);

// "Content-Length: N\r\n\r\n" and the body, as one buffer.
std::string frame_lsp_message(const std::string& body);

// Writes one framed message to a non-blocking descriptor, waiting for room
// until the deadline (a miss is "Timed out writing to the language server.").
Status send_lsp_message(int fd, const OutgoingMessage& value, Clock::time_point deadline);

// Where the bytes of a reader come from: fills `buffer` with up to `size`
// bytes, answering the count, 0 at the end, or -1 with errno set.
using ReadSome = std::function<long(char* buffer, std::size_t size)>;

struct EndOfInput {};
using ReadOutcome = std::variant<Message, EndOfInput, Error>;

// A buffered reader over a server's output.
class LspMessageReader {
 public:
  explicit LspMessageReader(ReadSome source) : source_(std::move(source)) {}
  ReadOutcome read_lsp_message();

 private:
  // One line without its line feed; none at the end of input.
  Result<std::optional<std::string>> read_line();
  Status read_exact(char* out, std::size_t size);
  // Refills an empty buffer; false at the end of input.
  Result<bool> fill();

  ReadSome source_;
  char buffer_[kReadBufferBytes];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

// The findings of a textDocument/publishDiagnostics notification; none when
// the message is not one.
std::optional<std::vector<LspDiagnostic>> parse_lsp_diagnostics(const Message& message);

std::string path_to_file_uri(const std::string& path);

}  // namespace nebri::lsp
