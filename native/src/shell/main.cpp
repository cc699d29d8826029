// The editor's entry: single instance, the application context built on a
// start-up thread, the main window and its restore, then the event loop.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <thread>

#include "documents/commands.h"
#include "documents/restore_window.h"
#include "lib/core/app_context.h"
#include "lib/core/file_args.h"
#include "lib/core/single_instance.h"
#include "program/commands.h"
#include "program/helper_modes.h"
#include "shell/own_process_group.h"
#include "shell/shell.h"

namespace {

using nebri::shell::Shell;
using nebri::shell::ShellWindow;

constexpr std::size_t kStartupStack = 8 * 1024 * 1024;

class MainWindow final : public nebri::documents::MainWindowOps {
 public:
  explicit MainWindow(Shell& shell) : shell_(shell) {}
  bool exists() override { return window() != nullptr; }
  std::optional<nebri::documents::WorkArea> work_area(std::optional<nebri::documents::Point> point) override {
    auto* w = window();
    if (w == nullptr) return std::nullopt;
    std::optional<std::pair<int, int>> at;
    if (point) at = std::make_pair(point->x, point->y);
    auto area = nebri::shell::monitor_work_area(*w, at);
    if (!area || area->width <= 0 || area->height <= 0) return std::nullopt;
    return nebri::documents::WorkArea{area->x, area->y, static_cast<std::uint32_t>(area->width),
                                      static_cast<std::uint32_t>(area->height)};
  }
  void set_size(std::uint32_t width, std::uint32_t height) override {
    if (auto* w = window()) nebri::shell::window_set_size(*w, static_cast<int>(width), static_cast<int>(height));
  }
  void set_position(std::int32_t x, std::int32_t y) override {
    if (auto* w = window()) nebri::shell::window_set_position(*w, x, y);
  }
  void center() override {
    if (auto* w = window()) nebri::shell::window_center(*w);
  }
  void unminimize() override {
    if (auto* w = window()) nebri::shell::window_unminimize(*w);
  }
  void show() override {
    if (auto* w = window()) nebri::shell::window_show(*w);
  }
  void focus() override {
    if (auto* w = window()) nebri::shell::window_focus(*w);
  }
  void maximize() override {
    if (auto* w = window()) nebri::shell::window_maximize(*w);
  }

 private:
  ShellWindow* window() { return shell_.find("main"); }
  Shell& shell_;
};

// A second launch handed over its files: open them in window "main". The
// launch waits until the page has them (`delivered`).
void single_instance_callback(const nebri::HandOver& hand_over, nebri::HandOverDelivered delivered) {
  // The first argument is always the other launch's own program name; its
  // relative paths belong to its own working directory.
  std::vector<std::string> args;
  if (hand_over.args.size() > 1) args.assign(hand_over.args.begin() + 1, hand_over.args.end());
  std::optional<std::filesystem::path> cwd;
  if (!hand_over.working_directory.empty()) cwd = std::filesystem::path(hand_over.working_directory);
  auto paths = nebri::file_paths_from_args(args, cwd);
  nebri::shell::run_on_main([paths = std::move(paths), delivered = std::move(delivered)]() {
    Shell* shell = Shell::current();
    if (shell == nullptr) return;
    ShellWindow* main = shell->find("main");
    if (!paths.empty()) {
      shell->emit_all_held_for("main", "open-files", nebri::json::Json{{"paths", paths}}, delivered);
      if (main == nullptr) return;
      if (nebri::shell::window_is_minimized(*main)) nebri::shell::window_unminimize(*main);
    } else {
      delivered();
    }
    if (main == nullptr) return;
    nebri::shell::window_show(*main);
    nebri::shell::window_focus(*main);
  });
}

struct StartupJob {
  std::span<const nebri::EmbeddedAsset> assets;
  std::optional<nebri::AppContext> context;
  bool failed = false;
};

void* build_context_thread(void* data) {
  auto* job = static_cast<StartupJob*>(data);
  try {
    job->context = nebri::build_app_context(job->assets);
  } catch (...) {
    job->failed = true;
  }
  return nullptr;
}

std::optional<nebri::AppContext> build_context_on_startup_thread() {
  StartupJob job{nebri::embedded_assets(), std::nullopt, false};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kStartupStack);
  pthread_t thread{};
  int code = pthread_create(&thread, &attributes, build_context_thread, &job);
  pthread_attr_destroy(&attributes);
  if (code != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s (os error %d)\n", std::strerror(code), code);
    std::exit(101);
  }
  pthread_setname_np(thread, "nebri-startup");
  pthread_join(thread, nullptr);
  if (job.failed || !job.context) {
    std::fprintf(stderr, "error while building the generated application context\n");
    return std::nullopt;
  }
  return std::move(job.context);
}

int run(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  bool automation = false;
  for (const auto& arg : args) automation = automation || arg == "--automation";

  // Lets a second launch hand its files to the running instance. Their
  // receipt is confirmed from here on, also while the start below is slow
  // (the display may take long to answer on a busy machine); their files
  // wait until the windows are made (serve below), and each launch until
  // the page has its files. A launch whose instance ended before that
  // becomes the instance here itself, with its files.
  std::unique_ptr<nebri::SingleInstance> instance;
  auto directory = nebri::single_instance_directory();
  if (directory) {
    std::error_code error;
    auto cwd = std::filesystem::current_path(error);
    auto role = nebri::SingleInstance::acquire(directory.value(), {args, error ? "" : cwd.string()}, &instance);
    if (role && role.value() == nebri::SingleInstance::Role::HandedOver) return 0;
    if (!role) {
      std::fprintf(stderr, "nebri: could not open the files in the running instance: %s\n", role.error().c_str());
      return 1;
    }
  }

  nebri::DirectorySearchState search_state;
  nebri::CommandContext commands;
  commands.app = nebri::AppHandle::from_environment();
  commands.search_state = &search_state;
  commands.process_args = args;
  auto early_app_state = std::make_shared<nebri::EarlyAnswer>();
  commands.early_app_state = early_app_state;
  // The blocking pool of the asynchronous commands; drained before the
  // shell and the search state go away.
  GThreadPool* pool = g_thread_pool_new(
      [](gpointer data, gpointer) {
        std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(data));
        try {
          (*work)();
        } catch (...) {
          // Handlers turn their failures into replies; nothing leaves a worker.
        }
      },
      nullptr, 8, FALSE, nullptr);
  commands.run_blocking = [pool](std::function<void()> work) {
    g_thread_pool_push(pool, new std::function<void()>(std::move(work)), nullptr);
  };

  auto context = build_context_on_startup_thread();
  if (!context) return 101;

  nebri::shell::choose_web_view_rendering();
  nebri::shell::choose_web_process_allocator();
  int gtk_argc = 1;
  char** gtk_argv = argv;
  if (!gtk_init_check(&gtk_argc, &gtk_argv)) {
    std::fprintf(stderr, "running the application failed: cannot open the display\n");
    return 101;
  }
  g_set_prgname("nebri");
  g_set_application_name("Nebri");

  Shell shell(std::move(*context), nebri::program::program_commands(), std::move(commands), nebri::shell::ShellOptions{automation});
  std::string error;
  if (!shell.create_configured_windows(&error)) {
    std::fprintf(stderr, "running the application failed: %s\n", error.c_str());
    return 101;
  }
  MainWindow main_window(shell);
  nebri::documents::restore_window_geometry(shell.commands().app, main_window);
  // The main page asks for the stored session first of all, but only once
  // its web process has started and its script has been loaded and run,
  // seconds from here on a busy machine: the store (every tab's text) is
  // read meanwhile. Nothing writes the state before that ask (the window's
  // geometry was restored above; the page saves only after it has read).
  early_app_state->start([app = shell.commands().app]() { return nebri::documents::saved_app_state_answer(app); });
  // The files of the launches confirmed meanwhile, now that the shell that
  // opens them exists, then of later ones; the callback's work runs in the
  // main loop below.
  if (instance) instance->serve(single_instance_callback);
  // Ending the session or Ctrl+C: let each page save what is pending.
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    g_unix_signal_add(signal_number, [](gpointer) -> gboolean {
      if (Shell* current = Shell::current()) current->request_close_all();
      return G_SOURCE_CONTINUE;
    }, nullptr);
  }

  gtk_main();
  instance.reset();
  g_thread_pool_free(pool, FALSE, TRUE);
  return 0;
}

}  // namespace

namespace {

// The editor splits from its launcher (own_process_group.h) before any
// library's initialisers run, while the process still has one thread.
// WebKit's allocator starts a thread of its own as its library initialises,
// and a fork made while that thread held the allocator's lock handed the
// editor a lock that nobody would release: the editor spun on it at its
// first allocation, before a window showed. The launcher goes no further
// than this and ends as the editor ends.
void split_before_libraries(int argc, char** argv, char**) {
  if (nebri::is_helper_invocation(argc, argv)) return;
  if (auto status = nebri::shell::run_editor_in_own_session()) ::_exit(*status);
}

}  // namespace

// Run by the dynamic loader before the initialisers of every library.
__attribute__((section(".preinit_array"), used)) void (*const nebri_split_before_libraries)(int, char**, char**) =
    split_before_libraries;

int main(int argc, char** argv) {
  if (auto status = nebri::serve_helper_mode(argc, argv, nebri::program::program_helper_modes())) return *status;
  ::signal(SIGPIPE, SIG_IGN);
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "nebri: %s\n", error.what());
    return 101;
  }
}
