/*
 * Writes JSON messages as Content-Length frames, reads such frames back, and converts published
 * diagnostics to and from JSON. On the reading side read_lsp_message takes header lines through
 * read_line and the body through read_exact. Both draw on one buffer that fill refills, so bytes
 * that arrive behind a header stay there for the body or the next message. Messages must be read
 * in sequence from the start of a frame, because nothing searches for the next header after an
 * error.
 */
#include "lsp/framing.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "lib/io_error.h"
#include "lib/utf8.h"
#include "lib/json_parse.h"
#include "lsp/child_process.h"

namespace nebri::lsp {
namespace {

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only A to Z change, by adding 32 ('A' 65 becomes 'a' 97), so the locale plays no part.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view trim_ascii_space(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// An optional "+" and then decimal digits only, within 64 bits.
std::optional<std::uint64_t> parse_length(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, so value cannot wrap: after 1844674407370955161 a digit 5 still
    // fits and gives the 64-bit maximum, while a 6 is refused.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// A non-negative JSON integer within the range of T.
template <class T>
std::optional<T> non_negative_integer(const Message& value) {
  // The library's is_number_integer is also true for unsigned numbers, so those are handled first
  // and keep their full 64-bit range. A float such as 3.0 matches neither test and gives nothing.
  if (value.is_number_unsigned()) {
    auto n = value.get<std::uint64_t>();
    if (n <= std::numeric_limits<T>::max()) return static_cast<T>(n);
  } else if (value.is_number_integer()) {
    auto n = value.get<std::int64_t>();
    if (n >= 0 && static_cast<std::uint64_t>(n) <= std::numeric_limits<T>::max()) return static_cast<T>(n);
  }
  return std::nullopt;
}

// Null stands for both a missing key and a value that is no object, so lookups can be chained
// without type checks. The pointer refers into the message and is valid only while that lives.
const Message* member(const Message& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

std::optional<std::uint32_t> position_part(const Message& range, const char* end, const char* key) {
  const Message* point = member(range, end);
  if (point == nullptr) return std::nullopt;
  const Message* value = member(*point, key);
  if (value == nullptr) return std::nullopt;
  return non_negative_integer<std::uint32_t>(*value);
}

// A code may be text or a number: 2304 becomes "2304". Unsigned values above the signed 64-bit
// maximum, floats and other types give no code.
std::optional<std::string> code_text(const Message* code) {
  if (code == nullptr) return std::nullopt;
  if (code->is_string()) return code->get<std::string>();
  if (code->is_number_unsigned()) {
    auto n = code->get<std::uint64_t>();
    if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::to_string(n);
    return std::nullopt;
  }
  if (code->is_number_integer()) return std::to_string(code->get<std::int64_t>());
  return std::nullopt;
}

std::optional<std::string> optional_string(const Message* value) {
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// All four position numbers and a text message are required, and an element without them is
// dropped. A malformed severity, code or source only leaves that field empty.
std::optional<LspDiagnostic> convert_diagnostic(const Message& element) {
  const Message* range = member(element, "range");
  if (range == nullptr) return std::nullopt;
  auto start_line = position_part(*range, "start", "line");
  auto start_character = position_part(*range, "start", "character");
  auto end_line = position_part(*range, "end", "line");
  auto end_character = position_part(*range, "end", "character");
  const Message* message = member(element, "message");
  if (!start_line || !start_character || !end_line || !end_character || message == nullptr ||
      !message->is_string()) {
    return std::nullopt;
  }
  LspDiagnostic diagnostic;
  diagnostic.start_line = *start_line;
  diagnostic.start_character = *start_character;
  diagnostic.end_line = *end_line;
  diagnostic.end_character = *end_character;
  diagnostic.message = message->get<std::string>();
  if (const Message* severity = member(element, "severity")) {
    diagnostic.severity = non_negative_integer<std::uint32_t>(*severity);
  }
  diagnostic.code = code_text(member(element, "code"));
  diagnostic.source = optional_string(member(element, "source"));
  return diagnostic;
}

json::Json optional_json(const std::optional<std::string>& text) {
  return text ? json::Json(*text) : json::Json(nullptr);
}

}  // namespace

json::Json to_json(const LspDiagnostic& diagnostic) {
  json::Json value = json::Json::object();
  value["startLine"] = diagnostic.start_line;
  value["startCharacter"] = diagnostic.start_character;
  value["endLine"] = diagnostic.end_line;
  value["endCharacter"] = diagnostic.end_character;
  // Absent optional values are written as null, so all eight keys are present in each object.
  value["severity"] = diagnostic.severity ? json::Json(*diagnostic.severity) : json::Json(nullptr);
  value["code"] = optional_json(diagnostic.code);
  value["message"] = diagnostic.message;
  value["source"] = optional_json(diagnostic.source);
  return value;
}

// The length counts bytes, not characters: "{}" gives "Content-Length: 2", while an "é" inside a
// body adds 2.
std::string frame_lsp_message(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Expects a non-blocking descriptor; on a blocking one, write itself could wait past the deadline.
Status send_lsp_message(int fd, const OutgoingMessage& value, Clock::time_point deadline) {
  // Invalid UTF-8 in a string is written as U+FFFD; the library's default handler would throw
  // instead.
  std::string body = value.dump(-1, ' ', false, OutgoingMessage::error_handler_t::replace);
  std::string frame = frame_lsp_message(body);
  std::string_view left(frame);
  while (!left.empty()) {
    ssize_t written = ::write(fd, left.data(), left.size());
    if (written > 0) {
      left.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written == 0) return make_error("failed to write whole buffer");
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return make_error(last_io_error_text());
    // The deadline is consulted only when the pipe is full, so a message that finds room is
    // written even after it.
    int timeout = millis_until(deadline);
    if (timeout == 0) return make_error("Timed out writing to the language server.");
    pollfd watch{fd, POLLOUT, 0};
    ::poll(&watch, 1, timeout);
  }
  return ok_status();
}

// True means at least one unread byte lies between begin_ and end_, false that the input ended.
// The buffer is refilled only when it is used up, so no unread byte is overwritten. A negative
// count from source_ must come with errno set, as read does.
Result<bool> LspMessageReader::fill() {
  if (begin_ < end_) return true;
  for (;;) {
    long got = source_(buffer_, sizeof buffer_);
    if (got > 0) {
      begin_ = 0;
      end_ = static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) return false;
    if (errno == EINTR) continue;
    return make_error(last_io_error_text());
  }
}

// Returns the line with its newline, or nothing when the input ends before any byte. A last line
// without a newline is still returned.
Result<std::optional<std::string>> LspMessageReader::read_line() {
  std::string line;
  for (;;) {
    auto more = fill();
    if (!more) return make_error(more.error());
    if (!*more) {
      if (line.empty()) return std::optional<std::string>();
      return std::optional<std::string>(std::move(line));
    }
    const char* start = buffer_ + begin_;
    const void* found = std::memchr(start, '\n', end_ - begin_);
    // The extra 1 takes the newline too: from "ab\ncd" it takes 3 bytes and leaves "cd" in the
    // buffer.
    std::size_t take = found != nullptr ? static_cast<const char*>(found) - start + 1 : end_ - begin_;
    // Checked before appending, so a peer that sends no newline cannot make the line grow past the
    // limit.
    if (line.size() + take > kMaxHeaderLineBytes) return make_error("Header line is too long.");
    line.append(start, take);
    begin_ += take;
    if (found != nullptr) return std::optional<std::string>(std::move(line));
  }
}

Status LspMessageReader::read_exact(char* out, std::size_t size) {
  while (size > 0) {
    auto more = fill();
    if (!more) return make_error(more.error());
    // An end of input here is an error, unlike in read_line, because the header promised more
    // bytes.
    if (!*more) return make_error("failed to fill whole buffer");
    std::size_t take = std::min(size, end_ - begin_);
    std::memcpy(out, buffer_ + begin_, take);
    begin_ += take;
    out += take;
    size -= take;
  }
  return ok_status();
}

// Gives a parsed message, EndOfInput or an error.
ReadOutcome LspMessageReader::read_lsp_message() {
  std::optional<std::uint64_t> length;
  for (;;) {
    auto line = read_line();
    if (!line) return make_error(line.error());
    if (!*line) return EndOfInput{};
    std::string& text = **line;
    if (!is_valid_utf8(text)) return make_error("stream did not contain valid UTF-8");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // The blank line ends the headers, and the next byte belongs to the body.
    if (text.empty()) break;
    std::size_t colon = text.find(':');
    if (colon == std::string::npos) continue;
    // The name is 14 characters long, so the colon's position already rules out most other
    // headers.
    if (colon == 14 && ascii_equal_ignoring_case(std::string_view(text).substr(0, 14), "content-length")) {
      // A repeated header replaces the earlier value, and a malformed one clears it.
      length = parse_length(trim_ascii_space(std::string_view(text).substr(colon + 1)));
    }
  }
  // Without a usable length the end of the body is unknown, so the next frame cannot be found and
  // reading ends here.
  if (!length) return EndOfInput{};
  // Checked before the body is allocated, since the number comes from the peer.
  if (*length > kMaxMessageBytes) return make_error("Message is too large.");
  std::string body(static_cast<std::size_t>(*length), '\0');
  if (Status read = read_exact(body.data(), body.size()); !read) return make_error(read.error());
  auto parsed = json::parse_json(body);
  if (!parsed) return make_error(parsed.error());
  return std::move(parsed).value();
}

// No value means the message is not a usable publishDiagnostics; an empty list means the server
// reported no findings. Callers must keep the two apart.
std::optional<std::vector<LspDiagnostic>> parse_lsp_diagnostics(const Message& message) {
  const Message* method = member(message, "method");
  if (method == nullptr || !method->is_string() ||
      method->get_ref<const std::string&>() != "textDocument/publishDiagnostics") {
    return std::nullopt;
  }
  const Message* params = member(message, "params");
  if (params == nullptr) return std::nullopt;
  const Message* list = member(*params, "diagnostics");
  if (list == nullptr || !list->is_array()) return std::nullopt;
  std::vector<LspDiagnostic> diagnostics;
  for (const auto& element : *list) {
    if (auto diagnostic = convert_diagnostic(element)) diagnostics.push_back(std::move(*diagnostic));
  }
  return diagnostics;
}

std::string path_to_file_uri(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = replace_invalid_utf8(path);
  std::string uri = "file://";
  for (char c : text) {
    // A backslash becomes "/" before the test and is therefore kept as a separator, not escaped.
    auto byte = static_cast<unsigned char>(c == '\\' ? '/' : c);
    bool keep = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                byte == '-' || byte == '.' || byte == '/' || byte == ':' || byte == '_' || byte == '~';
    if (keep) {
      uri += static_cast<char>(byte);
    } else {
      uri += '%';
      // The high four bits come first: a space, 0x20, gives "2" and then "0".
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0x0f];
    }
  }
  return uri;
}

}  // namespace nebri::lsp
