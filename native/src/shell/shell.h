// The window shell: windows with a web view each, the app scheme that serves
// the embedded page, the bridge that carries the page's calls, the event bus
// between windows and the window events. The only place that talks to GTK
// and WebKit.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "lib/core/app_context.h"
#include "lib/core/registry.h"
#include "lib/json_kinds.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace nebri::shell {

struct ShellWindow {
  std::string label;
  GtkWidget* toplevel = nullptr;
  WebKitWebView* view = nullptr;
  WebKitUserContentManager* content = nullptr;
  std::set<std::string> listening;  // events this window's page listens to
  int last_x = 0, last_y = 0, last_width = 0, last_height = 0;
  bool close_requested = false;
  std::uint64_t generation = 0;  // tells windows of one label apart over time
  std::string page_uri;            // the page the window was made for
  std::vector<std::int64_t> recent_crashes_us;  // when its web process died lately
};

struct ShellOptions {
  bool automation = false;
};

class Shell {
 public:
  Shell(AppContext context, const CommandTable& table, CommandContext commands, ShellOptions options);
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  static Shell* current();

  // Creates every window of the context. False when none could be made.
  bool create_configured_windows(std::string* error);
  ShellWindow* create_window(const WindowDefinition& definition, std::string* error);
  ShellWindow* find(const std::string& label);
  std::vector<ShellWindow*> windows();
  void destroy_window(const std::string& label);

  // Sends an event to every window (the page filters by name).
  void emit_all(const std::string& event, const json::Json& payload);
  void emit_to(const std::string& label, const std::string& event, const json::Json& payload);
  // Like emit_all, but the named window receives it once its page listens,
  // when it does not listen yet. `on_delivered` runs once that window's page
  // has run its listeners for it; dropped uncalled when it cannot.
  void emit_all_held_for(const std::string& holder, const std::string& event, const json::Json& payload,
                         std::function<void()> on_delivered = {});

  const CommandTable& command_table() const { return table_; }
  const CommandContext& commands() const { return commands_; }
  const AppContext& context() const { return context_; }
  WebKitWebContext* web_context() const { return web_context_; }
  bool automation() const { return options_.automation; }

  // Called by the bridge.
  void page_listens(ShellWindow& window, const std::string& event);
  void page_reloaded(ShellWindow& window);
  // Offers the page the chance to save before its window closes; false when
  // the page does not listen and the window may close at once.
  bool request_close(ShellWindow& window);
  // Closes every window that way (on SIGTERM, SIGINT, SIGHUP).
  void request_close_all();
  // `on_delivered` runs once the page has run its listeners for the event.
  void deliver(ShellWindow& window, const std::string& event, const json::Json& payload,
               std::function<void()> on_delivered = {});

 private:
  void setup_web_context();
  void set_preferred_languages();

  AppContext context_;
  const CommandTable& table_;
  CommandContext commands_;
  ShellOptions options_;
  WebKitWebContext* web_context_ = nullptr;
  std::map<std::string, std::unique_ptr<ShellWindow>> windows_;
  struct HeldEvent {
    std::string holder, event;
    json::Json payload;
    std::function<void()> on_delivered;
  };
  std::vector<HeldEvent> held_;
};

// Answers one shell operation ("window|set_position", ...) for a window.
void run_shell_operation(Shell& shell, ShellWindow& caller, const std::string& operation,
                         const json::Json& args, CommandReply reply);

struct ScreenArea {
  int x = 0, y = 0, width = 0, height = 0;
};

// The work area of the monitor at or nearest to `point`, else of the primary
// monitor, in physical pixels; none without a monitor.
std::optional<ScreenArea> monitor_work_area(ShellWindow& window, std::optional<std::pair<int, int>> point);

// Window operations in physical pixels.
void window_set_size(ShellWindow& window, int width, int height);
void window_set_position(ShellWindow& window, int x, int y);
void window_center(ShellWindow& window);
bool window_is_minimized(ShellWindow& window);
void window_unminimize(ShellWindow& window);
void window_show(ShellWindow& window);
void window_focus(ShellWindow& window);
void window_maximize(ShellWindow& window);

// Runs `task` on the main loop (from any thread).
void run_on_main(std::function<void()> task);

// Chooses how the web views render, before GTK and WebKit start (they read
// the environment once): without WebKit's DMA-BUF renderer a key press in a
// 20,000-line file reached the screen in 0.2 s instead of 2.6 s, measured
// from outside through the X server, and the web process spent 0.4 s of CPU
// per key instead of 10 s; in a 200-line file 24 ms instead of 295 ms. A
// value the user already set is kept. Each web view also keeps WebKit's
// accelerated compositing (see `kHardwareAcceleration`).
void choose_web_view_rendering();

// Lets WebKit's processes allocate with the C library's malloc instead of
// their own allocator (WebKit's `Malloc` switch), before they start: the own
// allocator hands pages back to the system and takes them again on every
// keystroke (about 70 madvise calls a key, each flushing the other cores'
// address caches), a fifth of the web process's CPU per key on this kind of
// virtual machine. Measured from outside through the X server, in the same
// minutes on a busy machine: web process CPU per key 64 -> 43 ms in a
// 20,000-line file, 47 -> 34 ms in a 200-line file, key to pixel 64 -> 24 ms,
// peak memory unchanged. WebKit's typed-array cage goes with it; the page
// runs only the editor's own scripts. A value the user already set is kept;
// programs the editor hands a link or folder to do not get the switch.
void choose_web_process_allocator();

}  // namespace nebri::shell
