#include "lib/core/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "lib/app_handle.h"
#include "lib/json_parse.h"
#include "lib/unique_fd.h"

namespace nebri {
namespace {

constexpr std::size_t kMaxMessage = 4 * 1024 * 1024;
// How long one connection may take to send its hand-over.
constexpr auto kClientTimeLimit = std::chrono::seconds(2);
// How long a launch tries to reach the running instance and have its
// hand-over received; the delivery that follows has no limit.
constexpr auto kReachTimeLimit = std::chrono::seconds(5);
// How often a launch hands over again after an instance went before it
// delivered: each time a running instance took it and then ended.
constexpr int kHandOverRounds = 3;
// Connections served at once; more wait in the listen queue.
constexpr std::size_t kMaxClients = 64;

constexpr const char* kReceived = "received";
constexpr const char* kDelivered = "delivered";

using Clock = std::chrono::steady_clock;

std::string os_error(const char* what) {
  return std::string(what) + ": " + std::strerror(errno) + " (os error " + std::to_string(errno) + ")";
}

void set_send_timeout(int fd, int seconds) {
  timeval timeout{seconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

bool fill_address(const std::filesystem::path& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  const std::string& text = path.native();
  if (text.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, text.c_str(), text.size());
  return true;
}

bool write_all(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The next line of `fd` without its end; what came after it stays in
// `buffer` for the next call. None once the peer closed or failed, at
// `deadline` (none: no limit), or once `wake` (when given) is readable.
std::optional<std::string> read_line(int fd, std::string& buffer, std::optional<Clock::time_point> deadline,
                                     int wake = -1) {
  for (;;) {
    auto end = buffer.find('\n');
    if (end != std::string::npos) {
      std::string line = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      return line;
    }
    if (buffer.size() >= kMaxMessage) return std::nullopt;
    int wait_ms = -1;
    if (deadline) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      if (left <= 0) return std::nullopt;
      wait_ms = static_cast<int>(left);
    }
    pollfd ready[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
    int polled = ::poll(ready, wake >= 0 ? 2 : 1, wait_ms);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0 || (wake >= 0 && ready[1].revents != 0)) return std::nullopt;
    char chunk[4096];
    ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return std::nullopt;
    buffer.append(chunk, static_cast<std::size_t>(n));
  }
}

Result<int> connect_to(const std::filesystem::path& socket_path) {
  sockaddr_un address{};
  if (!fill_address(socket_path, &address)) return make_error("socket path too long");
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return make_error(os_error("socket"));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    std::string error = os_error("connect");
    ::close(fd);
    return make_error(error);
  }
  return fd;
}

enum class HandOverEnd { NotReceived, Lost, Delivered };

// Sends one hand-over over a connection and waits for what becomes of it:
// the receipt within the time limit, the delivery for as long as the
// running instance keeps the connection open.
HandOverEnd hand_over_on(int fd, const HandOver& hand_over) {
  set_send_timeout(fd, 5);
  if (!write_all(fd, encode_hand_over(hand_over))) return HandOverEnd::NotReceived;
  std::string buffer;
  auto first = read_line(fd, buffer, Clock::now() + kReachTimeLimit);
  if (!first || (*first != kReceived && *first != kDelivered)) return HandOverEnd::NotReceived;
  if (*first == kDelivered) return HandOverEnd::Delivered;
  auto second = read_line(fd, buffer, std::nullopt);
  return second && *second == kDelivered ? HandOverEnd::Delivered : HandOverEnd::Lost;
}

// A hand-over that cannot be handled is dropped, and its launch takes it
// back; the instance runs on.
void pass_on(const std::function<void(HandOver, HandOverDelivered)>& on_hand_over, HandOver hand_over,
             HandOverDelivered delivered) {
  try {
    on_hand_over(std::move(hand_over), std::move(delivered));
  } catch (...) {
  }
}

// The notice for one received launch; its connection closes with the last
// copy.
HandOverDelivered delivery_notice(int fd) {
  auto connection = std::make_shared<UniqueFd>(fd);
  return [connection]() { write_all(connection->get(), std::string(kDelivered) + "\n"); };
}

}  // namespace

std::string encode_hand_over(const HandOver& hand_over) {
  json::Json message{{"args", hand_over.args}, {"cwd", hand_over.working_directory}};
  return json::dump_compact(message) + "\n";
}

Result<HandOver> decode_hand_over(const std::string& line) {
  auto parsed = json::parse_json(line);
  if (!parsed || !parsed->is_object()) return make_error("not a hand-over message");
  json::Json& message = parsed.value();
  HandOver hand_over;
  if (message.contains("args")) {
    auto args = json::as_string_list(message["args"]);
    if (!args) return make_error(args.error());
    hand_over.args = std::move(args).value();
  }
  if (message.contains("cwd") && message["cwd"].is_string()) hand_over.working_directory = message["cwd"];
  return hand_over;
}

Result<std::filesystem::path> single_instance_directory() {
  std::filesystem::path base;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    base = std::filesystem::path(runtime) / kAppIdentifier;
  } else {
    base = std::filesystem::temp_directory_path() / (std::string(kAppIdentifier) + "-" + std::to_string(getuid()));
  }
  if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) return make_error(os_error("mkdir"));
  struct stat info {};
  if (::lstat(base.c_str(), &info) != 0) return make_error(os_error("stat"));
  // Someone else's folder (or a link to one) must not carry our socket.
  if (!S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 0077) != 0) {
    return make_error("the instance folder " + base.string() + " is not private to this user");
  }
  return base;
}

SingleInstance::SingleInstance(UniqueFd lock, UniqueFd listener, std::filesystem::path socket_path)
    : lock_(std::move(lock)), listener_(std::move(listener)), socket_path_(std::move(socket_path)) {}

SingleInstance::~SingleInstance() {
  stopping_ = true;
  if (listener_.valid()) ::shutdown(listener_.get(), SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  wake_write_.reset();
  reap_clients(true);
  listener_.reset();
  ::unlink(socket_path_.c_str());
  // The launches still waiting take their files back.
  kept_.clear();
  lock_.reset();
}

void SingleInstance::reap_clients(bool all) {
  std::lock_guard lock(clients_mutex_);
  for (auto it = clients_.begin(); it != clients_.end();) {
    Client& client = **it;
    if (!all && !client.done) {
      ++it;
      continue;
    }
    if (client.thread.joinable()) client.thread.join();
    it = clients_.erase(it);
  }
}

Result<SingleInstance::Role> SingleInstance::acquire(const std::filesystem::path& directory, const HandOver& hand_over,
                                                     std::unique_ptr<SingleInstance>* primary) {
  auto lock_path = directory / "instance.lock";
  auto socket_path = directory / "instance.sock";
  UniqueFd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock.valid()) return make_error(os_error("open lock"));

  std::string last_error = "no answer from the running instance";
  for (int round = 0; round < kHandOverRounds; ++round) {
    bool lost = false;
    auto deadline = Clock::now() + kReachTimeLimit;
    while (!lost && Clock::now() < deadline) {
      // Free from the start, or since the instance that held it ended.
      if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) return become_primary(std::move(lock), socket_path, primary);
      // Another instance holds the lock; it may still be binding its socket.
      auto fd = connect_to(socket_path);
      if (!fd) {
        last_error = fd.error();
      } else {
        UniqueFd connection(fd.value());
        HandOverEnd end = hand_over_on(connection.get(), hand_over);
        if (end == HandOverEnd::Delivered) return Role::HandedOver;
        // Taken and then dropped: the instance went (or its page could not
        // take the files); the next round finds who runs now.
        lost = end == HandOverEnd::Lost;
        last_error = lost ? "the running instance ended before it opened the files"
                          : "the running instance did not confirm the hand-over";
      }
      if (!lost) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!lost) break;
  }
  return make_error(last_error);
}

Result<SingleInstance::Role> SingleInstance::become_primary(UniqueFd lock, const std::filesystem::path& socket_path,
                                                            std::unique_ptr<SingleInstance>* primary) {
  ::unlink(socket_path.c_str());
  sockaddr_un address{};
  if (!fill_address(socket_path, &address)) return make_error("socket path too long");
  UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listener.valid() || ::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener.get(), SOMAXCONN) != 0) {
    return make_error(os_error("listen"));
  }
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC) != 0) return make_error(os_error("pipe"));
  primary->reset(new SingleInstance(std::move(lock), std::move(listener), socket_path));
  (*primary)->wake_read_.reset(wake[0]);
  (*primary)->wake_write_.reset(wake[1]);
  (*primary)->listen();
  return Role::Primary;
}

void SingleInstance::answer(int fd, Client* client) {
  ucred peer{};
  socklen_t length = sizeof peer;
  bool trusted = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid();
  std::optional<std::string> line;
  if (trusted) {
    std::string buffer;
    line = read_line(fd, buffer, Clock::now() + kClientTimeLimit, wake_read_.get());
  }
  auto hand_over = line ? decode_hand_over(*line) : Result<HandOver>(make_error("no hand-over"));
  if (hand_over) {
    set_send_timeout(fd, 2);
    confirm(fd, std::move(hand_over).value());
  } else {
    ::close(fd);
  }
  client->done = true;
}

void SingleInstance::confirm(int fd, HandOver hand_over) {
  // Answered and kept under one hold of the lock: a launch whose receipt
  // was confirmed before `serve` is among the ones `serve` passes on, and
  // its delivery cannot overtake its receipt.
  HandOverDelivered delivered = delivery_notice(fd);
  std::lock_guard lock(hand_over_mutex_);
  write_all(fd, std::string(kReceived) + "\n");
  if (!on_hand_over_) {
    kept_.push_back({std::move(hand_over), std::move(delivered)});
    return;
  }
  pass_on(on_hand_over_, std::move(hand_over), std::move(delivered));
}

void SingleInstance::listen() {
  thread_ = std::thread([this]() {
    while (!stopping_) {
      int fd = ::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR) continue;
        if (stopping_) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        continue;
      }
      reap_clients(false);
      std::lock_guard lock(clients_mutex_);
      if (clients_.size() >= kMaxClients) {
        ::close(fd);
        continue;
      }
      auto client = std::make_unique<Client>();
      Client* raw = client.get();
      clients_.push_back(std::move(client));
      raw->thread = std::thread([this, fd, raw]() { answer(fd, raw); });
    }
  });
}

void SingleInstance::serve(std::function<void(HandOver, HandOverDelivered)> on_hand_over) {
  // The kept ones are passed on with the lock held, so that a launch
  // confirmed meanwhile follows them.
  std::lock_guard lock(hand_over_mutex_);
  on_hand_over_ = std::move(on_hand_over);
  for (Kept& kept : kept_) pass_on(on_hand_over_, std::move(kept.hand_over), std::move(kept.delivered));
  kept_.clear();
}

}  // namespace nebri
