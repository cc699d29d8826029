// Language-server figures: framing throughput through a pipe, one check
// against the scripted fake server, and one against clangd on a broken
// 2,000-line C file. Prints figures; never fails on speed.
//
//   nebri-bench-lsp FIXTURES_FOLDER [checks]
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "lib/write_all.h"
#include "lsp/diagnostics_session.h"
#include "lsp/framing.h"

namespace fs = std::filesystem;
using namespace nebri;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One frame is built once and sent 20,000 times, so the figure covers the pipe, the framing and
// the parsing of the diagnostics, but not building the JSON. A second thread writes because a pipe
// holds only a limited amount: a single thread would block on a full pipe before it began to read.
void framing_throughput() {
  lsp::OutgoingMessage findings = lsp::OutgoingMessage::array();
  for (int i = 0; i < 20; ++i) {
    findings.push_back({{"range", {{"start", {{"line", i}, {"character", 4}}}, {"end", {{"line", i}, {"character", 9}}}}},
                        {"message", "expected ';' after expression"},
                        {"severity", 1},
                        {"source", "bench"}});
  }
  lsp::OutgoingMessage publication = {{"jsonrpc", "2.0"},
                              {"method", "textDocument/publishDiagnostics"},
                              {"params", {{"uri", "file:///x.c"}, {"diagnostics", findings}}}};
  std::string frame = lsp::frame_lsp_message(publication.dump());
  const int count = 20000;
  int ends[2];
  if (::pipe(ends) != 0) return;
  std::thread writer([&] {
    for (int i = 0; i < count; ++i) write_all(ends[1], frame);
    ::close(ends[1]);
  });
  int input = ends[0];
  lsp::LspMessageReader reader([input](char* buffer, std::size_t size) {
    return static_cast<long>(::read(input, buffer, size));
  });
  auto start = Clock::now();
  int messages = 0;
  std::size_t found = 0;
  // The loop ends at the first outcome that holds no message, as when the writer has closed its
  // end and the pipe is drained. With all 20,000 messages parsed, `found` reaches 400,000, 20 for
  // each; one that doesn't parse adds nothing.
  for (;;) {
    auto outcome = reader.read_lsp_message();
    auto* message = std::get_if<lsp::Message>(&outcome);
    if (message == nullptr) break;
    ++messages;
    found += lsp::parse_lsp_diagnostics(*message).value_or(std::vector<lsp::LspDiagnostic>{}).size();
  }
  double seconds = ms_since(start) / 1000;
  // The writer's lambda refers to this function's locals, so it has to finish before they go out
  // of scope.
  writer.join();
  ::close(input);
  std::printf("framing: %d messages of %zu bytes (%zu findings) in %.2f s: %.1f MB/s, %.0f messages/s\n", messages,
              frame.size(), found, seconds, messages * frame.size() / seconds / 1e6, messages / seconds);
}

// The scripted server with the interpreter itself on its first line: through
// a version manager's shim on PATH each start took seconds, which the figure
// counted as the check's.
void write_fake_server(const fs::path& script, const fs::path& to) {
  // Stays in use when the probe can't start or prints no absolute path.
  std::string python = "/usr/bin/env python3";
  if (FILE* found = ::popen("python3 -c 'import sys; print(sys.executable)' 2>/dev/null", "r")) {
    char line[4096];
    if (std::fgets(line, sizeof line, found) != nullptr && line[0] == '/') {
      python = line;
      // Cuts the line ending that fgets keeps, which would otherwise split the new first line. The
      // leading slash checked above ensures that a character remains.
      python.erase(python.find_last_not_of("\r\n") + 1);
    }
    ::pclose(found);
  }
  std::ifstream in(script);
  std::string first;
  std::getline(in, first);
  std::ofstream out(to);
  // getline has already consumed the script's own first line, so the stream buffer supplies just
  // what follows it.
  out << "#!" << python << "\n" << in.rdbuf();
}

// Sorts its own copy. With an even count the median is the upper of the two middle values: of 10
// times, the sixth smallest.
void report_checks(const char* name, std::vector<double> times, std::size_t findings) {
  std::sort(times.begin(), times.end());
  std::printf("%s: %zu checks, median %.0f ms, worst %.0f ms (%zu findings)\n", name, times.size(),
              times[times.size() / 2], times.back(), findings);
}

// The first failed check prints its error and drops the times gathered so far; main then carries
// on with its next step. The finding count is the last check's, not a sum.
void checks_against(const char* name, const fs::path& file, const std::string& text, int count) {
  AppHandle app;
  app.data_home = file.parent_path() / "data";
  std::vector<double> times;
  std::size_t findings = 0;
  for (int i = 0; i < count; ++i) {
    auto start = Clock::now();
    auto result = lsp::run_lsp_diagnostics(app, file.string(), text);
    times.push_back(ms_since(start));
    if (!result) {
      std::printf("%s: %s\n", name, result.error().c_str());
      return;
    }
    findings = result->size();
  }
  report_checks(name, times, findings);
}

}  // namespace

int main(int argc, char** argv) {
  ::signal(SIGPIPE, SIG_IGN);
  if (argc < 2) {
    std::fprintf(stderr, "usage: nebri-bench-lsp FIXTURES_FOLDER [checks]\n");
    return 2;
  }
  fs::path fixtures = argv[1];
  int checks = argc > 2 ? std::atoi(argv[2]) : 10;
  framing_throughput();

  std::string pattern = (fs::temp_directory_path() / "nebri-bench-lsp-XXXXXX").string();
  // mkdtemp fills in the X's within `pattern` itself, so `root` is taken from it only afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  fs::path root = pattern;
  // Copied into a string because the setenv calls below may invalidate the pointer that getenv
  // returns.
  std::string system_path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";

  // The fake as clangd, first on the search path.
  fs::create_directories(root / "fake");
  write_fake_server(fixtures / "fake_server.py", root / "fake" / "clangd");
  // A file made through ofstream has no execute permission, which starting it as a program
  // requires.
  fs::permissions(root / "fake" / "clangd", fs::perms(0755));
  std::ofstream(root / "fake" / "scenario.txt") << "findings";
  // The temporary stream closes at the end of this statement, so the text is written out before
  // the check starts.
  std::ofstream(root / "a.c") << "int x;\n";
  ::setenv("PATH", ((root / "fake").string() + ":" + system_path).c_str(), 1);
  checks_against("check against the fake", root / "a.c", "int x;\n", checks);

  ::setenv("PATH", system_path.c_str(), 1);
  std::string broken;
  for (int i = 0; i < 1000; ++i) {
    broken += "int f" + std::to_string(i) + "(int a) { return a + " + std::to_string(i) + "; }\n";
    // Each pass adds two lines, 2,000 in all. The semicolon is missing where i is 0, 100 and so on
    // up to 900: ten broken declarations.
    broken += i % 100 == 0 ? "int g" + std::to_string(i) + " = 1\n" : "int g" + std::to_string(i) + " = 1;\n";
  }
  std::ofstream(root / "broken.c") << broken;
  // Runs a third as many checks, but at least one: 10 become 3, and 2 would give 0 and are raised
  // to 1.
  checks_against("check against clangd, broken 2,000-line C file", root / "broken.c", broken, std::max(1, checks / 3));
  fs::remove_all(root);
  return 0;
}
