// One running instance per user: the first launch holds a lock and listens
// on a Unix socket in a private folder; a later launch sends it its
// arguments and working directory and ends once the running instance has
// opened them.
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
#include "lib/unique_fd.h"

namespace nebri {

struct HandOver {
  std::vector<std::string> args;
  std::string working_directory;
};

// Tells the launch behind a hand-over that its files have reached the page,
// so that it ends with success. When every copy goes without being called,
// the launch's connection closes instead and the launch takes its files
// back (it becomes the instance, or hands them to the one that runs now).
using HandOverDelivered = std::function<void()>;

// The folder for the lock and the socket: $XDG_RUNTIME_DIR/com.nebri.desktop,
// else a folder of our own in the temporary folder; created 0700 and checked
// to belong to us.
Result<std::filesystem::path> single_instance_directory();

class SingleInstance {
 public:
  enum class Role { Primary, HandedOver };

  // Becomes the running instance, or hands `hand_over` to the one that runs
  // and waits, without a time limit, until that one has delivered it. Should
  // the running instance go before, the launch tries again: it becomes the
  // instance itself or hands over to the next one. An error when no running
  // instance answered in time, or each one reached went before delivering.
  // The running instance confirms the receipt of later launches from here
  // on, however long its own start takes, each connection on a thread of
  // its own with its own time limit, so that no client delays another.
  // Their hand-overs are kept until `serve`.
  static Result<Role> acquire(const std::filesystem::path& directory, const HandOver& hand_over,
                              std::unique_ptr<SingleInstance>* primary);

  ~SingleInstance();

  // Gives `on_hand_over` the hand-overs kept so far, in the order they came,
  // on this thread; then each later one on its connection's thread. One
  // call runs at a time, and none of the later ones comes before the kept.
  // Each comes with the notice its launch waits for.
  void serve(std::function<void(HandOver, HandOverDelivered)> on_hand_over);

 private:
  SingleInstance(UniqueFd lock, UniqueFd listener, std::filesystem::path socket_path);
  static Result<Role> become_primary(UniqueFd lock, const std::filesystem::path& socket_path,
                                     std::unique_ptr<SingleInstance>* primary);

  // A connection still sending its hand-over: its thread owns the socket,
  // then the delivery notice once the hand-over was received.
  struct Client {
    std::thread thread;
    std::atomic<bool> done{false};
  };
  struct Kept {
    HandOver hand_over;
    HandOverDelivered delivered;
  };
  // Accepts connections until the instance goes.
  void listen();
  // Reads one connection's hand-over and confirms it.
  void answer(int fd, Client* client);
  // Answers "received" and keeps the hand-over, or passes it on once served.
  void confirm(int fd, HandOver hand_over);
  // Joins the threads of the connections that have been answered.
  void reap_clients(bool all);

  UniqueFd lock_;
  UniqueFd listener_;
  // Closing the writing end wakes every connection that still reads.
  UniqueFd wake_read_;
  UniqueFd wake_write_;
  std::filesystem::path socket_path_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::mutex clients_mutex_;
  std::list<std::unique_ptr<Client>> clients_;
  // Held while a hand-over is kept or passed on.
  std::mutex hand_over_mutex_;
  std::function<void(HandOver, HandOverDelivered)> on_hand_over_;
  std::vector<Kept> kept_;
};

// The wire form of a hand-over (one JSON line) and its reading. The running
// instance answers the line "received" at once, then "delivered".
std::string encode_hand_over(const HandOver& hand_over);
Result<HandOver> decode_hand_over(const std::string& line);

}  // namespace nebri
