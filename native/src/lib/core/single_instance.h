// One running instance per user: the first launch holds a lock and listens
// on a Unix socket in a private folder; a later launch sends it its
// arguments and working directory and ends.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lib/result.h"

namespace nebri {

struct HandOver {
  std::vector<std::string> args;
  std::string working_directory;
};

// The folder for the lock and the socket: $XDG_RUNTIME_DIR/com.nebri.desktop,
// else a folder of our own in the temporary folder; created 0700 and checked
// to belong to us.
Result<std::filesystem::path> single_instance_directory();

class SingleInstance {
 public:
  enum class Role { Primary, HandedOver };

  // Becomes the running instance, or hands `hand_over` to the one that runs.
  static Result<Role> acquire(const std::filesystem::path& directory, const HandOver& hand_over,
                              std::unique_ptr<SingleInstance>* primary);

  ~SingleInstance();

  // Serves later launches, each connection on a thread of its own with its
  // own time limit, so that no client delays another; `on_hand_over` runs
  // on those threads.
  void serve(std::function<void(HandOver)> on_hand_over);

 private:
  SingleInstance(int lock_fd, int listen_fd, std::filesystem::path socket_path);

  struct Client {
    int fd = -1;
    std::thread thread;
    std::atomic<bool> done{false};
  };
  // Joins and closes the connections that have been served.
  void reap_clients(bool all);

  int lock_fd_;
  int listen_fd_;
  std::filesystem::path socket_path_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::mutex clients_mutex_;
  std::list<std::unique_ptr<Client>> clients_;
};

// The wire form of a hand-over (one JSON line) and its reading.
std::string encode_hand_over(const HandOver& hand_over);
Result<HandOver> decode_hand_over(const std::string& line);

}  // namespace nebri
