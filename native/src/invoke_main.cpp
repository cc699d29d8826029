// nebri-invoke COMMAND 'JSON': runs one command through the editor's own
// registry as window "main" and prints its JSON result, or its error text
// with exit status 1. An argument of "-" reads the JSON from standard input
// (one command-line argument is limited to 128 KiB).
#include <signal.h>

#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

#include "lib/core/registry.h"
#include "lib/json_parse.h"
#include "program/commands.h"
#include "program/helper_modes.h"

int main(int argc, char** argv) {
  if (auto status = nebri::serve_helper_mode(argc, argv, nebri::program::program_helper_modes())) return *status;
  // A language server that has gone must not end the process mid-write.
  ::signal(SIGPIPE, SIG_IGN);
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: nebri-invoke COMMAND ['JSON ARGUMENTS' | -]\n";
    return 2;
  }
  nebri::json::Json args = nebri::json::Json::object();
  if (argc == 3) {
    std::string text = argv[2];
    if (text == "-") text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    auto parsed = nebri::json::parse_json(text);
    if (!parsed) {
      std::cerr << "invalid JSON arguments: " << parsed.error() << "\n";
      return 2;
    }
    args = std::move(parsed).value();
  }

  nebri::DirectorySearchState search_state;
  nebri::CommandContext context;
  context.app = nebri::AppHandle::from_environment();
  context.search_state = &search_state;
  context.process_args = {"nebri"};
  context.run_blocking = [](std::function<void()> work) { std::thread(std::move(work)).detach(); };

  std::mutex mutex;
  std::condition_variable answered;
  std::optional<nebri::Result<nebri::json::Json>> outcome;
  nebri::CommandCall call{argv[1], std::move(args), "main"};
  bool handled = nebri::command_registry(nebri::program::program_commands(), context, std::move(call), [&](nebri::Result<nebri::json::Json> result) {
    std::lock_guard lock(mutex);
    if (!outcome) outcome.emplace(std::move(result));
    answered.notify_all();
  });
  if (!handled) {
    std::cout << nebri::command_not_found_text(argv[1]) << "\n";
    return 1;
  }
  std::unique_lock lock(mutex);
  answered.wait(lock, [&] { return outcome.has_value(); });
  if (!outcome->ok()) {
    std::cout << outcome->error() << "\n";
    return 1;
  }
  try {
    std::cout << nebri::json::dump_compact(outcome->value()) << "\n";
  } catch (const std::bad_alloc&) {
    std::cout << "Cannot allocate memory (os error 12)\n";
    return 1;
  }
  return 0;
}
