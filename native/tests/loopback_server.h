// The scripted loopback server of e2e/loopback_server.py, started by a test
// in its own temporary folder and stopped with it; and the throwaway
// certificate authority of e2e/make_test_ca.sh.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/json_kinds.h"
#include "test_paths.h"

// POSIX leaves this declaration to the program; the server is started with it and so inherits the
// test's environment.
extern char** environ;

namespace nebri::testing {

namespace fs = std::filesystem;

// mkdtemp writes the chosen name over the X's, so the pattern must be a modifiable string. Returns
// an empty path when no folder could be made.
inline fs::path make_temp_folder(const char* prefix) {
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// A file that cannot be opened gives an empty text, so a request log that does not exist yet reads
// as no requests.
inline std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs e2e/make_test_ca.sh into `folder`; true when it succeeded.
inline bool make_test_ca(const fs::path& folder) {
  std::string command = std::string("sh '") + nebri::test_paths::make_test_ca() + "' '" + folder.string() + "'";
  return std::system(command.c_str()) == 0;
}

// Owns one server process and its folder. The constructor returns once the child has reported its
// port or closed its output, so a test can send requests at once. A failed pipe or spawn is not
// thrown but leaves the port at 0; check running() first.
class LoopbackServer {
 public:
  struct Options {
    std::string contact_key;   // checks contact requests when set
    fs::path tls_certificate;  // serves HTTPS when set
    fs::path tls_key;
    int port = 0;              // 0: any free port
  };

  // Starts the server with an empty route table.
  LoopbackServer() : LoopbackServer(Options{}) {}
  explicit LoopbackServer(Options options) : folder_(make_temp_folder("nebri-loopback")) {
    // The route file is written before the process starts, so the script finds it in place.
    set_routes(json::Json::object());
    std::vector<std::string> args = {"python3", nebri::test_paths::loopback_server(),
                                     "--script", (folder_ / "routes.json").string(),
                                     "--log", (folder_ / "requests.jsonl").string(),
                                     "--lifetime", "300", "--port", std::to_string(options.port)};
    if (!options.contact_key.empty()) {
      args.insert(args.end(), {"--contact-key", options.contact_key});
    }
    if (!options.tls_certificate.empty()) {
      args.insert(args.end(), {"--tls", options.tls_certificate.string(), options.tls_key.string()});
    }
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // These pointers lead into the strings of `args`, which must neither change nor go away before
    // the spawn.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // A failed spawn leaves the pid unspecified; -1 keeps the destructor from signalling some
    // other process.
    if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    FILE* stream = ::fdopen(out[0], "r");
    char line[64] = {};
    // Waits for the child's first line; "port 40123" sets port_ to 40123. The parent's write end
    // is already closed, so a child that dies early ends this read instead of blocking it.
    if (stream != nullptr && std::fgets(line, sizeof line, stream) != nullptr) {
      std::sscanf(line, "port %d", &port_);
    }
    if (stream != nullptr) std::fclose(stream);
  }

  ~LoopbackServer() {
    // The test matters beyond skipping work: kill with -1 would signal every process this user may
    // signal.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do.
    std::error_code error;
    fs::remove_all(folder_, error);
  }

  // A copy would stop the same process and remove the same folder a second time.
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Serves HTTPS with this certificate and key.
  static Options tls(const fs::path& certificate, const fs::path& key) {
    Options options;
    options.tls_certificate = certificate;
    options.tls_key = key;
    return options;
  }

  // Tells that the port was learned at the start, not that the process is still alive.
  bool running() const { return port_ > 0; }
  int port() const { return port_; }
  std::string base(const char* scheme = "http") const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_);
  }

  // Replaces the whole route table: {"/path": {"status": 200, ...}}.
  void set_routes(const json::Json& routes) {
    // The table is written beside the real file and renamed over it, so a reader sees the old
    // table or the new one, never half of it. The close must come first, as it flushes the
    // buffered text.
    std::ofstream out(folder_ / "routes.json.tmp", std::ios::trunc);
    out << json::Json{{"routes", routes}}.dump();
    out.close();
    fs::rename(folder_ / "routes.json.tmp", folder_ / "routes.json");
  }

  // Every request so far, one JSON object each.
  std::vector<json::Json> requests() const {
    std::vector<json::Json> entries;
    // The log is read from its beginning on each call, so the result also holds the requests that
    // earlier calls returned.
    std::istringstream lines(file_text(folder_ / "requests.jsonl"));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty()) entries.push_back(json::Json::parse(line));
    }
    return entries;
  }

  // The header names of one logged request, in order.
  static std::vector<std::string> header_names(const json::Json& request) {
    std::vector<std::string> names;
    // Each header is logged as an array with its name first, which keeps repeated names and their
    // order.
    for (const auto& header : request["headers"]) names.push_back(header[0].get<std::string>());
    return names;
  }

 private:
  fs::path folder_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace nebri::testing

namespace nebri::testing {

// The exit code stays -1 when the pipe or the spawn failed, and is -1 too when a signal ended the
// program.
struct InvokeResult {
  int exit_code = -1;
  std::string output;  // without the final line break
};

// Runs nebri-invoke with exactly the given environment.
inline InvokeResult run_invoke(const std::string& command, const std::string& args,
                               const std::vector<std::string>& environment) {
  int out[2];
  if (::pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> argv_text = {nebri::test_paths::invoke_binary(), command, args};
  std::vector<char*> argv;
  for (auto& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // posix_spawn takes pointers to non-const characters, so the entries are copied and must outlive
  // the call. An empty list gives the program an empty environment.
  std::vector<std::string> env_text = environment;
  std::vector<char*> envp;
  for (auto& entry : env_text) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, nebri::test_paths::invoke_binary(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  InvokeResult result;
  char buffer[4096];
  // The output is drained before the wait: a child that fills the pipe would block on its write
  // while the parent waited for its exit. After a failed spawn nobody holds the write end, so the
  // loop ends at once.
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) result.output.append(buffer, n);
  ::close(out[0]);
  if (spawned != 0) return result;
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (!result.output.empty() && result.output.back() == '\n') result.output.pop_back();
  return result;
}

// A folder holding an `xdg-open` that appends its arguments, one JSON array
// per run, to `calls.jsonl` beside it.
inline fs::path make_xdg_open_stub(const fs::path& folder) {
  fs::create_directories(folder);
  std::ofstream stub(folder / "xdg-open");
  // The path is dumped as JSON because the quoted, escaped result also serves as a Python string
  // literal.
  stub << "#!/usr/bin/python3\nimport json, sys\n"
       << "open(" << json::Json((folder / "calls.jsonl").string()).dump()
       << ", 'a').write(json.dumps(sys.argv[1:]) + '\\n')\n";
  // Closing writes out the buffered script before anything can run it.
  stub.close();
  fs::permissions(folder / "xdg-open", fs::perms::owner_all);
  return folder;
}

}  // namespace nebri::testing
