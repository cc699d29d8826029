/*
 * Runs short-lived commands to learn whether a language server or java runtime on this machine can
 * be used. run_probe starts the child, collects its output streams and waits for it, all against
 * one deadline, and the other checks build on its outcome. A plain usability check needs only the
 * exit status, while the java check parses the printed version. Results are not cached, and the
 * caller is blocked while a probe runs.
 */
#include "lsp/probes.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "lib/utf8.h"
#include "lsp/child_process.h"
#include "lsp/pack_table.h"

namespace nebri::lsp {
namespace {

// Reads what arrives on `fd` into `sink` (up to the limit, the rest read and
// dropped); false once the stream has ended.
bool drain(int fd, std::string& sink) {
  char buffer[4096];
  ssize_t got = ::read(fd, buffer, sizeof buffer);
  // An interrupted or momentarily empty read leaves the stream open; any other error is treated as
  // its end.
  if (got < 0) return errno == EINTR || errno == EAGAIN;
  if (got == 0) return false;
  // The inner min keeps the subtraction from wrapping below zero. With 65000 bytes held, room is
  // 65536 - 65000 = 536, so a read of 4096 adds 536 and drops 3560. Reading on past the limit
  // keeps the child from blocking on a full pipe.
  std::size_t room = kProbeOutputLimit - std::min(sink.size(), kProbeOutputLimit);
  sink.append(buffer, std::min(room, static_cast<std::size_t>(got)));
  return true;
}

// Reads both outputs until they end or the deadline passes.
void collect_outputs(ChildProcess& child, Clock::time_point deadline, ProbeOutcome& outcome) {
  UniqueFd& out = child.output();
  UniqueFd& err = child.error_output();
  while (out.valid() || err.valid()) {
    // Worked out again on each pass, so a child that keeps printing cannot stretch the wait past
    // the deadline.
    int timeout = millis_until(deadline);
    if (timeout == 0) return;
    pollfd watch[2] = {{out.get(), POLLIN, 0}, {err.get(), POLLIN, 0}};
    int ready = ::poll(watch, 2, timeout);
    if (ready < 0 && errno != EINTR) return;
    // After an interrupted poll the revents are not meaningful, so both cases go back to the
    // deadline test.
    if (ready <= 0) continue;
    // Any event leads to a read, not just POLLIN: a hang-up can be reported alone, and the read
    // then finds the end of the stream.
    if (watch[0].revents != 0 && !drain(out.get(), outcome.output)) out.reset();
    if (watch[1].revents != 0 && !drain(err.get(), outcome.error_output)) err.reset();
  }
}

// The number at the start of `text`, up to the first "." or "-", within
// 32 bits; the rest after that separator goes to `rest`.
std::optional<std::uint32_t> version_part(std::string_view text, std::string_view* rest) {
  std::size_t end = text.find_first_of(".-");
  std::string_view part = text.substr(0, end);
  if (rest != nullptr) *rest = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  // The largest 32-bit value, 4294967295, has ten digits. Capping the length keeps the 64-bit sum
  // from overflowing before the range test below.
  if (part.empty() || part.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// Compares whole byte sequences of one to three bytes. The length is written only on a match, so
// the caller can step over the complete character.
bool is_unicode_space_at(std::string_view text, std::size_t at, std::size_t* length) {
  static constexpr std::string_view kSpaces[] = {
      "\t", "\n", "\v", "\f", "\r", " ", "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80",
      "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84",
      "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89",
      "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
      "\xE3\x80\x80"};
  for (std::string_view space : kSpaces) {
    if (text.substr(at).starts_with(space)) {
      *length = space.size();
      return true;
    }
  }
  return false;
}

// The first white-space-separated token that, stripped of double quotes,
// starts with a digit.
std::optional<std::string_view> version_token(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t skip = 0;
    if (is_unicode_space_at(text, at, &skip)) {
      at += skip;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && !is_unicode_space_at(text, end, &skip)) ++end;
    std::string_view token = text.substr(at, end - at);
    while (!token.empty() && token.front() == '"') token.remove_prefix(1);
    while (!token.empty() && token.back() == '"') token.remove_suffix(1);
    if (!token.empty() && token.front() >= '0' && token.front() <= '9') return token;
    // The byte at the old position was no space, so end lies beyond it and the loop makes
    // progress.
    at = end;
  }
  return std::nullopt;
}

}  // namespace

ProbeOutcome run_probe(const std::vector<std::string>& argv, bool capture,
                       std::chrono::milliseconds timeout) {
  ProbeOutcome outcome;
  ChildOptions options;
  if (capture) {
    options.stdout_stream = ChildStream::Pipe;
    options.stderr_stream = ChildStream::Pipe;
  }
  auto started = ChildProcess::start(argv, options);
  if (!started) return outcome;
  ChildProcess& child = *started;
  // Taken after the start, so reading and waiting share one time limit rather than getting one
  // each.
  Clock::time_point deadline = Clock::now() + timeout;
  collect_outputs(child, deadline, outcome);
  int status = -1;
  outcome.ended = child.wait_until(deadline, &status);
  // A child ended by a signal has no exit status, so WIFEXITED must hold before WEXITSTATUS means
  // anything.
  outcome.succeeded = outcome.ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  child.finish();
  return outcome;
}

bool command_is_usable(const std::string& name) {
  if (!run_probe({"which", name}, false).succeeded) return false;
  // A rustup proxy of this name can be on the search path without the component behind it, so
  // finding it is not enough; it has to run.
  if (name == "rust-analyzer") return run_probe({"rust-analyzer", "--version"}, false).succeeded;
  return true;
}

bool java_version_supports_jdtls(std::string_view version_output) {
  auto token = version_token(version_output);
  if (!token) return false;
  std::string_view rest;
  // A token of 21.0.2 gives 21 and leaves 0.2 in rest; 21 is above 20, so it passes.
  auto major = version_part(*token, &rest);
  if (!major) return false;
  // In the old numbering 1.8.0_392 gives 1 and leaves 8.0_392, whose first part, 8, is then judged
  // and fails.
  if (*major == 1) {
    major = version_part(rest, nullptr);
    if (!major) return false;
  }
  return *major > 20;
}

bool java_command_supports_jdtls(const std::string& program) {
  ProbeOutcome outcome = run_probe({program, "-version"}, true);
  // A probe that had to be killed counts as failed, whatever it printed.
  if (!outcome.ended) return false;
  // java prints its version on standard error, so reading standard output alone would miss it.
  std::string joined = replace_invalid_utf8(outcome.output) +
                       replace_invalid_utf8(outcome.error_output);
  return java_version_supports_jdtls(joined);
}

bool java_runtime_available_for_pack(const std::filesystem::path& pack_dir) {
  // A bundled runtime settles the matter: when it is too old, the java on the search path is not
  // tried.
  if (auto java = pack_java_executable(pack_dir)) return java_command_supports_jdtls(path_text(*java));
  return java_command_supports_jdtls("java");
}

const std::vector<std::string>& lsp_tool_commands(std::string_view tool_id) {
  static const std::map<std::string, std::vector<std::string>, std::less<>> kCommands{
      {"typescript", {"typescript-language-server"}},
      {"web", {"vscode-html-language-server", "vscode-css-language-server",
               "vscode-json-language-server"}},
      {"php", {"intelephense"}},
      {"python", {"pyright-langserver"}},
      {"rust", {"rust-analyzer"}},
      {"yaml", {"yaml-language-server"}},
      {"go", {"gopls"}},
      {"cpp", {"clangd"}},
      {"java", {"jdtls"}},
      {"lua", {"lua-language-server"}},
  };
  // Static because the function returns a reference; an unknown tool gets this empty list.
  static const std::vector<std::string> kNone;
  auto found = kCommands.find(tool_id);
  return found == kCommands.end() ? kNone : found->second;
}

LspToolAvailability lsp_tool_status(const std::string& tool_id) {
  LspToolAvailability availability;
  availability.tool_id = tool_id;
  availability.commands = lsp_tool_commands(tool_id);
  for (const auto& command : availability.commands) {
    // One usable command is enough, so web counts as available with any of its three servers.
    if (command_is_usable(command)) {
      availability.available = true;
      break;
    }
  }
  return availability;
}

json::Json to_json(const LspToolAvailability& availability) {
  json::Json reply = json::Json::object();
  reply["toolId"] = availability.tool_id;
  reply["available"] = availability.available;
  reply["commands"] = availability.commands;
  return reply;
}

}  // namespace nebri::lsp
