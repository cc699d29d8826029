// The single-instance hand-over: its message, the running instance's
// receipt and delivery, and a launch whose instance goes before delivering.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lib/core/single_instance.h"
#include "lib/unique_fd.h"

namespace nebri {
namespace {

namespace fs = std::filesystem;

TEST(HandOverMessage, RoundTripsArgumentsAndFolder) {
  HandOver original{{"nebri", "a b.txt", "caf\xc3\xa9"}, "/home/x"};
  auto line = encode_hand_over(original);
  ASSERT_EQ(line.back(), '\n');
  auto decoded = decode_hand_over(line.substr(0, line.size() - 1));
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded->args, original.args);
  EXPECT_EQ(decoded->working_directory, "/home/x");
  EXPECT_FALSE(decode_hand_over("{\"args\":[1]}").ok());
  EXPECT_FALSE(decode_hand_over("garbage").ok());
}

// A connection to the running instance made by hand, as a launch makes it,
// that reads the instance's answers one line at a time.
class RawLaunch {
 public:
  explicit RawLaunch(const fs::path& socket_path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = socket_path.string();
    if (path.size() >= sizeof address.sun_path) return;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    // Only so that a broken instance fails the test instead of hanging it.
    timeval limit{60, 0};
    ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    fd_ = std::move(fd);
  }
  bool connected() const { return fd_.valid(); }
  bool send(const HandOver& hand_over) {
    std::string line = encode_hand_over(hand_over);
    return ::send(fd_.get(), line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
  }
  // The next answer, or "" once the instance closed the connection.
  std::string next_line() {
    std::string line;
    char c = 0;
    while (::recv(fd_.get(), &c, 1, 0) == 1) {
      if (c == '\n') return line;
      line.push_back(c);
    }
    return "";
  }

 private:
  UniqueFd fd_;
};

// A running instance in the test's folder that records what it receives.
class SingleInstanceTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("nebri-instance-" + std::to_string(getpid()) + "-" +
                                         testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    primary.reset();
    fs::remove_all(root_);
  }
  void acquire_primary() {
    auto first = SingleInstance::acquire(root_, {{"nebri"}, "/"}, &primary);
    ASSERT_TRUE(first.ok()) << first.error();
    ASSERT_EQ(first.value(), SingleInstance::Role::Primary);
  }
  // Records each hand-over and, with `deliver`, tells its launch at once
  // that the files arrived.
  void serve(bool deliver = true) {
    primary->serve([this, deliver](HandOver hand_over, HandOverDelivered delivered) {
      std::lock_guard lock(mutex);
      received.push_back(std::move(hand_over));
      if (deliver) delivered();
    });
  }
  void start_primary() {
    ASSERT_NO_FATAL_FAILURE(acquire_primary());
    serve();
  }
  // A launch by hand whose hand-over the instance has confirmed receiving.
  std::unique_ptr<RawLaunch> received_launch(const std::string& name) {
    auto launch = std::make_unique<RawLaunch>(root_ / "instance.sock");
    EXPECT_TRUE(launch->connected()) << name;
    EXPECT_TRUE(launch->send({{"nebri", name}, "/work"})) << name;
    EXPECT_EQ(launch->next_line(), "received") << name;
    return launch;
  }
  fs::path root_;
  std::mutex mutex;
  std::vector<HandOver> received;
  std::unique_ptr<SingleInstance> primary;  // goes first, with its threads
};

// The launch returns once its files were delivered, not before.
TEST_F(SingleInstanceTest, ASecondLaunchHandsOverAndTheFirstReceives) {
  ASSERT_NO_FATAL_FAILURE(start_primary());
  std::unique_ptr<SingleInstance> unused;
  auto second = SingleInstance::acquire(root_, {{"nebri", "notes.txt"}, "/work"}, &unused);
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(second.value(), SingleInstance::Role::HandedOver);
  EXPECT_EQ(unused, nullptr);
  std::lock_guard lock(mutex);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].args, (std::vector<std::string>{"nebri", "notes.txt"}));
  EXPECT_EQ(received[0].working_directory, "/work");
}

// Launches are confirmed as received as soon as the running instance holds
// the lock, while it is still starting; their hand-overs wait for `serve`,
// which passes them on in the order they came, and each launch hears of
// its delivery.
TEST_F(SingleInstanceTest, LaunchesBeforeServeAreReceivedKeptInOrderAndToldOfDelivery) {
  ASSERT_NO_FATAL_FAILURE(acquire_primary());
  const std::vector<std::string> names{"one.txt", "two.txt"};
  std::vector<std::unique_ptr<RawLaunch>> launches;
  for (const auto& name : names) launches.push_back(received_launch(name));
  serve();
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(launches[i]->next_line(), "delivered") << names[i];
  std::lock_guard lock(mutex);
  ASSERT_EQ(received.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(received[i].args, (std::vector<std::string>{"nebri", names[i]}));
    EXPECT_EQ(received[i].working_directory, "/work");
  }
}

// A received hand-over whose files never reach the page closes its
// launch's connection without "delivered": the instance ends while still
// starting, or its receiver lets the notice go.
TEST_F(SingleInstanceTest, AHandOverNotDeliveredClosesItsLaunchWithoutSuccess) {
  const struct {
    const char* name;
    bool served;
  } cases[] = {
      {"the instance ends before serving", false},
      {"the receiver drops the notice", true},
  };
  for (const auto& lost : cases) {
    ASSERT_NO_FATAL_FAILURE(acquire_primary()) << lost.name;
    auto launch = received_launch(lost.name);
    if (lost.served) {
      serve(false);
    } else {
      primary.reset();
    }
    EXPECT_EQ(launch->next_line(), "") << lost.name;
    primary.reset();
    received.clear();
  }
}

// The running instance is killed after it confirmed receiving a launch's
// hand-over and before delivering it: that launch does not report success
// but becomes the instance itself, to open its files.
TEST_F(SingleInstanceTest, ALaunchWhoseInstanceIsKilledBeforeDeliveryTakesOver) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    std::unique_ptr<SingleInstance> instance;
    auto role = SingleInstance::acquire(root_, {{"nebri"}, "/"}, &instance);
    if (!role.ok() || role.value() != SingleInstance::Role::Primary) ::_exit(1);
    instance->serve([](HandOver, HandOverDelivered) { ::kill(::getpid(), SIGKILL); });
    char byte = 1;
    if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char byte = 0;
  bool started = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  std::unique_ptr<SingleInstance> taken;
  Result<SingleInstance::Role> second = make_error("the first instance did not start");
  if (started) second = SingleInstance::acquire(root_, {{"nebri", "kept.txt"}, "/work"}, &taken);
  // Still running only when the hand-over never reached it.
  if (!second.ok() || second.value() != SingleInstance::Role::Primary) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(second.value(), SingleInstance::Role::Primary);
  EXPECT_NE(taken, nullptr);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the first instance ended otherwise: " << status;
}

// Connections that never send anything hold none of the others up: a real
// launch behind twenty of them is still handed over.
TEST_F(SingleInstanceTest, SilentConnectionsDoNotDelayARealLaunch) {
  ASSERT_NO_FATAL_FAILURE(start_primary());
  std::vector<std::unique_ptr<RawLaunch>> silent;
  for (int i = 0; i < 20; ++i) {
    silent.push_back(std::make_unique<RawLaunch>(root_ / "instance.sock"));
    ASSERT_TRUE(silent.back()->connected()) << i;
  }
  std::unique_ptr<SingleInstance> unused;
  auto second = SingleInstance::acquire(root_, {{"nebri", "late.txt"}, "/work"}, &unused);
  silent.clear();
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(second.value(), SingleInstance::Role::HandedOver);
  primary.reset();  // joins every connection's thread
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].args, (std::vector<std::string>{"nebri", "late.txt"}));
}

}  // namespace
}  // namespace nebri
