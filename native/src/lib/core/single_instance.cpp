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

namespace nebri {
namespace {

constexpr std::size_t kMaxMessage = 4 * 1024 * 1024;
// How long one connection may take to send its hand-over.
constexpr auto kClientTimeLimit = std::chrono::seconds(2);
// Connections served at once; more wait in the listen queue.
constexpr std::size_t kMaxClients = 64;

std::string os_error(const char* what) {
  return std::string(what) + ": " + std::strerror(errno) + " (os error " + std::to_string(errno) + ")";
}

void set_timeout(int fd, int seconds) {
  timeval timeout{seconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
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

// One line, read until `deadline` at the latest (none: the socket's own
// receive timeout applies to each read).
std::string read_line(int fd, std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt) {
  std::string line;
  char buffer[4096];
  while (line.size() < kMaxMessage) {
    if (deadline) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd ready{fd, POLLIN, 0};
      int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
      if (polled < 0 && errno == EINTR) continue;
      if (polled <= 0) break;
    }
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    line.append(buffer, static_cast<std::size_t>(n));
    if (line.find('\n') != std::string::npos) break;
  }
  auto end = line.find('\n');
  if (end == std::string::npos) return "";
  return line.substr(0, end);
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

// A hand-over that cannot be handled is dropped; the instance runs on.
void pass_on(const std::function<void(HandOver)>& on_hand_over, HandOver hand_over) {
  try {
    on_hand_over(std::move(hand_over));
  } catch (...) {
  }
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

SingleInstance::SingleInstance(int lock_fd, int listen_fd, std::filesystem::path socket_path)
    : lock_fd_(lock_fd), listen_fd_(listen_fd), socket_path_(std::move(socket_path)) {}

SingleInstance::~SingleInstance() {
  stopping_ = true;
  if (listen_fd_ >= 0) ::shutdown(listen_fd_, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  reap_clients(true);
  if (listen_fd_ >= 0) ::close(listen_fd_);
  ::unlink(socket_path_.c_str());
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

void SingleInstance::reap_clients(bool all) {
  std::lock_guard lock(clients_mutex_);
  for (auto it = clients_.begin(); it != clients_.end();) {
    Client& client = **it;
    if (!all && !client.done) {
      ++it;
      continue;
    }
    // Wakes a connection still waiting for its line; the descriptor is only
    // closed once its thread has ended, so its number is never reused early.
    ::shutdown(client.fd, SHUT_RDWR);
    if (client.thread.joinable()) client.thread.join();
    ::close(client.fd);
    it = clients_.erase(it);
  }
}

Result<SingleInstance::Role> SingleInstance::acquire(const std::filesystem::path& directory, const HandOver& hand_over,
                                                     std::unique_ptr<SingleInstance>* primary) {
  auto lock_path = directory / "instance.lock";
  auto socket_path = directory / "instance.sock";
  int lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_fd < 0) return make_error(os_error("open lock"));

  if (::flock(lock_fd, LOCK_EX | LOCK_NB) == 0) {
    ::unlink(socket_path.c_str());
    sockaddr_un address{};
    if (!fill_address(socket_path, &address)) {
      ::close(lock_fd);
      return make_error("socket path too long");
    }
    int listen_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd < 0 || ::bind(listen_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listen_fd, SOMAXCONN) != 0) {
      std::string error = os_error("listen");
      if (listen_fd >= 0) ::close(listen_fd);
      ::close(lock_fd);
      return make_error(error);
    }
    primary->reset(new SingleInstance(lock_fd, listen_fd, socket_path));
    (*primary)->listen();
    return Role::Primary;
  }
  ::close(lock_fd);

  // Another instance holds the lock; it may still be binding its socket.
  std::string last_error = "no answer from the running instance";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    auto fd = connect_to(socket_path);
    if (fd) {
      set_timeout(fd.value(), 5);
      bool sent = write_all(fd.value(), encode_hand_over(hand_over));
      std::string answer = sent ? read_line(fd.value()) : "";
      ::close(fd.value());
      if (answer == "ok") return Role::HandedOver;
      last_error = "the running instance did not confirm the hand-over";
      break;
    }
    last_error = fd.error();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return make_error(last_error);
}

void SingleInstance::answer(Client* client) {
  ucred peer{};
  socklen_t length = sizeof peer;
  bool trusted = ::getsockopt(client->fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid();
  if (trusted) {
    set_timeout(client->fd, 2);
    auto hand_over = decode_hand_over(read_line(client->fd, std::chrono::steady_clock::now() + kClientTimeLimit));
    if (hand_over) confirm(client->fd, std::move(hand_over).value());
  }
  ::shutdown(client->fd, SHUT_RDWR);
  client->done = true;
}

void SingleInstance::confirm(int fd, HandOver hand_over) {
  // Kept before the answer goes out: a launch confirmed before `serve` is
  // among the ones `serve` passes on.
  bool kept = false;
  {
    std::lock_guard lock(hand_over_mutex_);
    if (!on_hand_over_) {
      kept_.push_back(std::move(hand_over));
      kept = true;
    }
  }
  write_all(fd, "ok\n");
  if (kept) return;
  std::lock_guard lock(hand_over_mutex_);
  pass_on(on_hand_over_, std::move(hand_over));
}

void SingleInstance::listen() {
  thread_ = std::thread([this]() {
    while (!stopping_) {
      int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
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
      client->fd = fd;
      Client* raw = client.get();
      clients_.push_back(std::move(client));
      raw->thread = std::thread([this, raw]() { answer(raw); });
    }
  });
}

void SingleInstance::serve(std::function<void(HandOver)> on_hand_over) {
  // The kept ones are passed on with the lock held, so that a launch
  // confirmed meanwhile follows them.
  std::lock_guard lock(hand_over_mutex_);
  on_hand_over_ = std::move(on_hand_over);
  for (HandOver& hand_over : kept_) pass_on(on_hand_over_, std::move(hand_over));
  kept_.clear();
}

}  // namespace nebri
