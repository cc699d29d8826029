/*
 * Runs a language server on one document and returns the first diagnostics it publishes.
 * run_lsp_diagnostics looks up the server, starts it with piped input and output and hands it to a
 * ServerSession, whose reader turns the output into events on a channel while this code writes the
 * requests. The order is fixed: initialize, its response, initialized, didOpen, then diagnostics;
 * other events are dropped on the way. All waits and writes share session_end as their outer
 * limit.
 */
#include "lsp/diagnostics_session.h"

#include <fcntl.h>

#include <cstdlib>
#include <filesystem>

#include "lsp/child_process.h"
#include "lsp/pack_table.h"
#include "lsp/probes.h"
#include "lsp/server_config.h"
#include "lsp/server_reader.h"

namespace nebri::lsp {
namespace {

using Diagnostics = std::vector<LspDiagnostic>;

// The child's PATH: the given folders, then this process's PATH; none when
// a folder name holds ":" and cannot be joined.
std::optional<std::string> prepended_path(const std::vector<std::string>& folders) {
  // Without a value the child simply inherits PATH. Otherwise {"/a", "/b"} with PATH "/usr/bin"
  // gives "/a:/b:/usr/bin".
  if (folders.empty()) return std::nullopt;
  std::string joined;
  for (const auto& folder : folders) {
    if (folder.find(':') != std::string::npos) return std::nullopt;
    if (!joined.empty()) joined += ':';
    joined += folder;
  }
  if (const char* inherited = std::getenv("PATH"); inherited != nullptr && *inherited != '\0') {
    joined += ':';
    joined += inherited;
  }
  return joined;
}

// The running server of one check. Leaving the scope kills its group, stops
// and joins the reader, closes our ends and reaps the server.
class ServerSession {
 public:
  ServerSession(ChildProcess child) : child_(std::move(child)), reader_(child_.output().get(), channel_) {}
  // The reader uses the descriptor that finish closes, so it has to stop first; otherwise it could
  // read from a number already reused for another file.
  ~ServerSession() {
    child_.kill_group();
    reader_.stop();
    child_.finish();
  }

  bool start_reader() { return reader_.start(); }
  ServerChannel& channel() { return channel_; }
  int input() { return child_.input().get(); }

 private:
  // The order of these members matters: reader_ is built from child_'s output and from channel_,
  // so both must exist before it and be destroyed after it.
  ChildProcess child_;
  ServerChannel channel_;
  ServerReader reader_;
};

// Closed means the channel reported its end, TimedOut that the deadline came first; Waited holds
// an event only for Event.
enum class WaitEnd { Event, TimedOut, Closed };

struct Waited {
  WaitEnd end;
  std::optional<ServerEvent> event;
};

}  // namespace

// Declining relatedInformation matches the diagnostics conversion, which reads no such field. The
// id 1 belongs to this request and 2 to shutdown.
OutgoingMessage initialize_request(const std::string& root_uri) {
  OutgoingMessage params = {
      {"capabilities", {{"textDocument", {{"publishDiagnostics", {{"relatedInformation", false}}}}}}},
      {"clientInfo", {{"name", kProductName}}},
      {"processId", nullptr},
      {"rootUri", root_uri},
      {"workspaceFolders", OutgoingMessage::array({{{"name", "workspace"}, {"uri", root_uri}}})},
  };
  return {{"id", 1}, {"jsonrpc", "2.0"}, {"method", "initialize"}, {"params", params}};
}

OutgoingMessage initialized_notification() {
  return {{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", OutgoingMessage::object()}};
}

OutgoingMessage did_open_notification(const std::string& uri, const std::string& language_id,
                                      const std::string& text) {
  OutgoingMessage document = {{"languageId", language_id}, {"text", text}, {"uri", uri}, {"version", 1}};
  return {{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"}, {"params", {{"textDocument", document}}}};
}

OutgoingMessage shutdown_request() { return {{"id", 2}, {"jsonrpc", "2.0"}, {"method", "shutdown"}, {"params", nullptr}}; }

OutgoingMessage exit_notification() { return {{"jsonrpc", "2.0"}, {"method", "exit"}, {"params", nullptr}}; }

Result<Diagnostics> run_lsp_diagnostics(const AppHandle& app, const std::string& path, const std::string& text,
                                        const SessionTimings& timings) {
  auto config = lsp_server_config(app, path);
  if (!config) return make_error(kNoServerText);
  // The program may be a file path or a command name. Checking both here gives an error that names
  // the missing program.
  if (!is_regular_file_at(config->program) && !command_is_usable(config->program)) {
    return make_error(config->program + ": was not found on PATH. Install the language server first.");
  }
  std::filesystem::path document(path);
  std::string root_uri = path_to_file_uri(document.parent_path().native());
  std::string document_uri = path_to_file_uri(path);

  ChildOptions options;
  options.stdin_stream = ChildStream::Pipe;
  options.stdout_stream = ChildStream::Pipe;
  options.path_variable = prepended_path(config->path_prepend);
  std::vector<std::string> argv{config->program};
  argv.insert(argv.end(), config->args.begin(), config->args.end());
  // Taken before the spawn, so the time spent starting the server counts towards the total.
  Clock::time_point session_end = Clock::now() + timings.total;
  auto started = ChildProcess::start(argv, options);
  if (!started) return make_error(started.error());
  if (!started->input().valid()) return make_error("Failed to open language server stdin.");
  if (!started->output().valid()) return make_error("Failed to open language server stdout.");
  // Writes wait for room with a deadline instead of blocking the worker.
  int input_fd = started->input().get();
  ::fcntl(input_fd, F_SETFL, ::fcntl(input_fd, F_GETFL) | O_NONBLOCK);

  // From here on, every return runs the session's destructor, which ends the server.
  ServerSession session(std::move(*started));
  if (!session.start_reader()) return make_error("The language server's reader could not be started.");

  auto wait = [&]() -> Waited {
    // With the default timings, a wait begun 25 s into the check ends at 30 s, not at 33 s.
    Clock::time_point deadline = std::min(Clock::now() + timings.wait, session_end);
    bool closed = false;
    auto event = session.channel().receive_until(deadline, &closed);
    if (event) return {WaitEnd::Event, std::move(event)};
    return {closed ? WaitEnd::Closed : WaitEnd::TimedOut, std::nullopt};
  };
  // A write that finds no room before the check's end is a timeout.
  auto send = [&](const OutgoingMessage& message) -> std::optional<Result<Diagnostics>> {
    // An empty optional means the message was written; a value is the error the whole check
    // returns.
    Status sent = send_lsp_message(session.input(), message, session_end);
    if (sent) return std::nullopt;
    // The clock decides and not the error text: any failed write at or past the end of the check
    // is reported as a timeout.
    if (Clock::now() >= session_end) return make_error(kNoAnswerInTimeText);
    return make_error(sent.error());
  };

  if (auto failed = send(initialize_request(root_uri))) return std::move(*failed);
  // Anything before the initialize response is skipped, findings included, and each skipped event
  // starts a new wait.
  for (;;) {
    Waited waited = wait();
    if (waited.end == WaitEnd::Closed) return make_error(kEndedBeforeInitializeText);
    if (waited.end == WaitEnd::TimedOut) return make_error(kNoInitializeAnswerText);
    if (waited.event->kind == ServerEvent::Kind::InitializeResponse) break;
  }
  if (auto failed = send(initialized_notification())) return std::move(*failed);
  if (auto failed = send(did_open_notification(document_uri, config->language_id, text))) return std::move(*failed);
  // The timeout is the preset result, so only a closed channel or real findings replace it.
  Result<Diagnostics> result = make_error(kNoFindingsInTimeText);
  for (;;) {
    Waited waited = wait();
    if (waited.end == WaitEnd::Closed) result = make_error(kEndedBeforeFindingsText);
    if (waited.end != WaitEnd::Event) break;
    if (waited.event->kind == ServerEvent::Kind::Diagnostics) {
      result = std::move(waited.event->diagnostics);
      break;
    }
  }
  (void)send_lsp_message(session.input(), shutdown_request(), session_end);
  (void)send_lsp_message(session.input(), exit_notification(), session_end);
  // The result was settled before shutdown and exit were sent, so a failure to write those two
  // does not change it.
  return result;
}

}  // namespace nebri::lsp
