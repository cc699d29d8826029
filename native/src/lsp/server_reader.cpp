/*
 * Turns a language server's raw output into a queue of events that another thread can wait on with
 * a deadline. The reader thread takes framed messages one by one, keeps those with id 1 and those
 * holding diagnostics, drops the rest, and closes the channel when the output ends, fails or it is
 * told to stop. The queue and its closed flag share one mutex. The channel is held by reference,
 * so it must outlive the reader.
 */
#include "lsp/server_reader.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace nebri::lsp {

void ServerChannel::send(ServerEvent event) {
  std::lock_guard lock(mutex_);
  if (closed_) return;
  events_.push_back(std::move(event));
  changed_.notify_all();
}

void ServerChannel::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

std::optional<ServerEvent> ServerChannel::receive_until(Clock::time_point deadline, bool* closed) {
  std::unique_lock lock(mutex_);
  changed_.wait_until(lock, deadline, [&] { return !events_.empty() || closed_; });
  *closed = false;
  // Queued events go out before a close is reported, so a reply followed at once by the end of
  // output still reaches the receiver.
  if (!events_.empty()) {
    ServerEvent event = std::move(events_.front());
    events_.pop_front();
    return event;
  }
  *closed = closed_;
  return std::nullopt;
}

ServerReader::ServerReader(int output, ServerChannel& channel)
    : output_(output), channel_(channel), wake_(::eventfd(0, EFD_CLOEXEC)) {}

// Destroying a std::thread that is still joinable terminates the process, so the thread is always
// joined here.
ServerReader::~ServerReader() { stop(); }

bool ServerReader::start() {
  if (!wake_.valid()) return false;
  try {
    thread_ = std::thread([this] { run(); });
  } catch (...) {
    return false;
  }
  return true;
}

void ServerReader::stop() {
  if (!thread_.joinable()) return;
  // The eventfd count is never read back, so the descriptor stays readable and a poll that begins
  // after this write also returns at once.
  std::uint64_t one = 1;
  (void)!::write(wake_.get(), &one, sizeof one);
  thread_.join();
}

void ServerReader::run() {
  int output = output_;
  int wake = wake_.get();
  LspMessageReader reader([output, wake](char* buffer, std::size_t size) -> long {
    for (;;) {
      pollfd watch[2] = {{output, POLLIN, 0}, {wake, POLLIN, 0}};
      if (::poll(watch, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      // Asked to stop: the same as the output ending.
      if (watch[1].revents != 0) return 0;
      if (watch[0].revents == 0) continue;
      ssize_t got = ::read(output, buffer, size);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      return static_cast<long>(got);
    }
  });
  try {
    for (;;) {
      ReadOutcome outcome = reader.read_lsp_message();
      auto* message = std::get_if<Message>(&outcome);
      if (message == nullptr) break;
      const Message* id = nullptr;
      if (message->is_object()) {
        auto found = message->find("id");
        if (found != message->end()) id = &*found;
      }
      if (id != nullptr && id->is_number_integer() && id->get<std::int64_t>() == 1) {
        channel_.send({ServerEvent::Kind::InitializeResponse, {}});
      } else if (auto diagnostics = parse_lsp_diagnostics(*message)) {
        channel_.send({ServerEvent::Kind::Diagnostics, std::move(*diagnostics)});
      }
    }
  } catch (...) {
    // Whatever went wrong counts as the end of the server's output.
  }
  channel_.close();
}

}  // namespace nebri::lsp
