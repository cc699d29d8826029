// The reader thread of a check: it alone reads the server's output and
// passes on the initialize reply and published findings, in order.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "lib/unique_fd.h"
#include "lsp/framing.h"

namespace nebri::lsp {

// A message with id 1 (the initialize reply), or published findings.
struct ServerEvent {
  enum class Kind { InitializeResponse, Diagnostics } kind;
  std::vector<LspDiagnostic> diagnostics;
};

// Unbounded, in order; closed when the reader ends.
class ServerChannel {
 public:
  void send(ServerEvent event);
  void close();
  // The next event; none when the channel closed or the deadline passed
  // (`closed` tells which).
  std::optional<ServerEvent> receive_until(Clock::time_point deadline, bool* closed);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<ServerEvent> events_;
  bool closed_ = false;
};

// Reads messages from `output` until it ends, fails, or stop() is called.
class ServerReader {
 public:
  ServerReader(int output, ServerChannel& channel);
  ~ServerReader();
  ServerReader(const ServerReader&) = delete;
  ServerReader& operator=(const ServerReader&) = delete;

  // Starts the thread; false when it could not be started.
  bool start();
  // Wakes the thread and waits for it to end.
  void stop();

 private:
  void run();

  int output_;
  ServerChannel& channel_;
  UniqueFd wake_;
  std::thread thread_;
};

}  // namespace nebri::lsp
