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
  // The running instance confirms later launches from here on, however long
  // its own start takes, each connection on a thread of its own with its own
  // time limit, so that no client delays another. Their hand-overs are kept
  // until `serve`.
  static Result<Role> acquire(const std::filesystem::path& directory, const HandOver& hand_over,
                              std::unique_ptr<SingleInstance>* primary);

  ~SingleInstance();

  // Gives `on_hand_over` the hand-overs kept so far, in the order they came,
  // on this thread; then each later one on its connection's thread. One
  // call runs at a time, and none of the later ones comes before the kept.
  void serve(std::function<void(HandOver)> on_hand_over);

 private:
  SingleInstance(int lock_fd, int listen_fd, std::filesystem::path socket_path);

  struct Client {
    int fd = -1;
    std::thread thread;
    std::atomic<bool> done{false};
  };
  // Accepts connections until the instance goes.
  void listen();
  // Reads one connection's hand-over and confirms it.
  void answer(Client* client);
  // Answers "ok" and keeps the hand-over, or passes it on once served.
  void confirm(int fd, HandOver hand_over);
  // Joins and closes the connections that have been served.
  void reap_clients(bool all);

  int lock_fd_;
  int listen_fd_;
  std::filesystem::path socket_path_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::mutex clients_mutex_;
  std::list<std::unique_ptr<Client>> clients_;
  // Held while a hand-over is kept or passed on.
  std::mutex hand_over_mutex_;
  std::function<void(HandOver)> on_hand_over_;
  std::vector<HandOver> kept_;
};

// The wire form of a hand-over (one JSON line) and its reading.
std::string encode_hand_over(const HandOver& hand_over);
Result<HandOver> decode_hand_over(const std::string& line);

}  // namespace nebri
