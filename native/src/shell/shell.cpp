#include "shell/shell.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "lib/core/answer_texts.h"
#include "lib/core/language_tags.h"
#include "lib/core/web_process_settings.h"
#include "shell/bridge_scripts.h"
#include "shell/file_drop.h"
#include "shell/window_icon.h"
#include "shell/scheme.h"

namespace nebri::shell {
namespace {

Shell* g_current = nullptr;

constexpr const char* kBridgeWorld = "bridge";
constexpr const char* kAppOrigin = "app://localhost/";

gboolean run_task(gpointer data) {
  auto* task = static_cast<std::function<void()>*>(data);
  (*task)();
  delete task;
  return G_SOURCE_REMOVE;
}

bool is_app_uri(const char* uri) {
  return uri != nullptr && g_str_has_prefix(uri, kAppOrigin);
}

// Navigation away from the program's own pages, new windows opened by the
// page itself and downloads are all refused.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (!is_app_uri(uri)) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    return FALSE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    if (!webkit_response_policy_decision_is_mime_type_supported(WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_COMMITTED && g_current != nullptr) {
    g_current->page_reloaded(*static_cast<ShellWindow*>(data));
  }
}

// A web process that died takes the page with it: load the page again, so
// that it restores its session from the store. A page that keeps crashing
// is left as it is after a few tries in a short time.
constexpr int kCrashReloadLimit = 3;
constexpr gint64 kCrashWindowUs = 60 * G_USEC_PER_SEC;

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* window = static_cast<ShellWindow*>(data);
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  // The dead page hears nothing more: what is sent to it from now on is kept
  // for the page that comes back, until that one listens.
  if (g_current != nullptr) g_current->page_reloaded(*window);
  gint64 now = g_get_monotonic_time();
  auto& crashes = window->recent_crashes_us;
  while (!crashes.empty() && now - crashes.front() > kCrashWindowUs) crashes.erase(crashes.begin());
  if (static_cast<int>(crashes.size()) >= kCrashReloadLimit) return;
  crashes.push_back(now);
  webkit_web_view_load_uri(view, window->page_uri.c_str());
}

// The page called window.close().
void on_view_close(WebKitWebView*, gpointer data) {
  auto* window = static_cast<ShellWindow*>(data);
  if (g_current != nullptr) g_current->destroy_window(window->label);
}

gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
  auto* window = static_cast<ShellWindow*>(data);
  if (g_current) g_current->deliver(*window, "window:focus", {{"label", window->label}, {"data", true}});
  return FALSE;
}

gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer data) {
  auto* window = static_cast<ShellWindow*>(data);
  if (g_current) g_current->deliver(*window, "window:focus", {{"label", window->label}, {"data", false}});
  return FALSE;
}

gboolean on_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer data) {
  auto* window = static_cast<ShellWindow*>(data);
  if (!g_current) return FALSE;
  int scale = gtk_widget_get_scale_factor(widget);
  int x = 0, y = 0;
  gtk_window_get_position(GTK_WINDOW(widget), &x, &y);
  int width = event->width * scale, height = event->height * scale;
  x *= scale;
  y *= scale;
  if (width != window->last_width || height != window->last_height) {
    window->last_width = width;
    window->last_height = height;
    g_current->deliver(*window, "window:resized",
                       {{"label", window->label}, {"data", {{"width", width}, {"height", height}}}});
  }
  if (x != window->last_x || y != window->last_y) {
    window->last_x = x;
    window->last_y = y;
    g_current->deliver(*window, "window:moved", {{"label", window->label}, {"data", {{"x", x}, {"y", y}}}});
  }
  return FALSE;
}

// A close asked for by the user or the system: a page that listens gets the
// chance to save first and closes itself; the window goes after at most
// kCloseGraceMs either way.
constexpr guint kCloseGraceMs = 2000;

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* window = static_cast<ShellWindow*>(data);
  if (g_current == nullptr) return FALSE;
  return g_current->request_close(*window) ? TRUE : FALSE;
}

void on_toplevel_destroy(GtkWidget* widget, gpointer data) {
  auto* window = static_cast<ShellWindow*>(data);
  g_signal_handlers_disconnect_by_data(widget, window);
  window->toplevel = nullptr;
  if (g_current != nullptr) g_current->destroy_window(window->label);
}

GtkWidget* on_automation_create_view(WebKitAutomationSession*, gpointer) {
  if (g_current == nullptr) return nullptr;
  ShellWindow* main = g_current->find("main");
  return main ? GTK_WIDGET(main->view) : nullptr;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer) {
  g_autoptr(WebKitApplicationInfo) info = webkit_application_info_new();
  webkit_application_info_set_name(info, "nebri");
  webkit_application_info_set_version(info, 1, 3, 1);
  webkit_automation_session_set_application_info(session, info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), nullptr);
}

// WebKit draws a caret that must not blink through a caret animation that
// asks for the next frame as soon as one is done: with the desktop's
// blinking turned off, a focused editor drew about 60 frames a second for as
// long as it stayed idle. A blink period too long to ever run out looks the
// same (the caret stays on, and every key starts it anew) and draws nothing
// while idle. It is set for this process alone and before the first web view.
void keep_steady_caret_idle() {
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return;
  gboolean blink = TRUE;
  g_object_get(settings, "gtk-cursor-blink", &blink, nullptr);
  if (blink) return;
  g_object_set(settings, "gtk-cursor-blink", TRUE, "gtk-cursor-blink-time", G_MAXINT, nullptr);
}

std::string app_data_folder(const CommandContext& commands, const char* leaf) {
  auto base = commands.app.app_data_dir();
  if (base) return (base.value() / leaf).string();
  return (std::filesystem::path(g_get_user_cache_dir()) / "com.nebri.desktop" / leaf).string();
}

}  // namespace

void run_on_main(std::function<void()> task) {
  // Always queued, also on the main thread: callers rely on the task running
  // after they return.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new std::function<void()>(std::move(task)), nullptr);
}

Shell* Shell::current() { return g_current; }

Shell::Shell(AppContext context, const CommandTable& table, CommandContext commands, ShellOptions options)
    : context_(std::move(context)), table_(table), commands_(std::move(commands)), options_(options) {
  g_current = this;
  setup_web_context();
}

Shell::~Shell() {
  windows_.clear();
  if (web_context_) g_object_unref(web_context_);
  g_current = nullptr;
}

void Shell::setup_web_context() {
  // One persistent data manager: local storage survives restarts and is
  // shared by every window.
  auto data_dir = app_data_folder(commands_, "webview");
  auto* home = g_get_user_cache_dir();
  auto cache_dir = std::string(home) + "/com.nebri.desktop/webview";
  gtk_window_set_default_icon(default_window_icon());
  keep_steady_caret_idle();
  g_autoptr(WebKitWebsiteDataManager) data = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  web_context_ = webkit_web_context_new_with_website_data_manager(data);
  webkit_web_context_set_sandbox_enabled(web_context_, TRUE);
  webkit_web_context_set_cache_model(web_context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  set_preferred_languages();
  register_app_scheme(web_context_, context_.assets);
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(web_context_, TRUE);
    g_signal_connect(web_context_, "automation-started", G_CALLBACK(on_automation_started), nullptr);
  }
}

// The web view would report one tag from the process locale ("C" under
// LANG=C.UTF-8, "en-US" for a locale that was never generated); the page
// picks its language from the user's whole LANGUAGE and LANG list instead.
void Shell::set_preferred_languages() {
  std::vector<std::string> names;
  for (const gchar* const* name = g_get_language_names(); *name != nullptr; ++name) names.emplace_back(*name);
  std::vector<std::string> tags = preferred_language_tags(names);
  if (tags.empty()) return;
  std::vector<const gchar*> list;
  for (const auto& tag : tags) list.push_back(tag.c_str());
  list.push_back(nullptr);
  webkit_web_context_set_preferred_languages(web_context_, list.data());
}

bool Shell::create_configured_windows(std::string* error) {
  for (const auto& definition : context_.windows) {
    if (create_window(definition, error) == nullptr) return false;
  }
  return true;
}

void choose_web_view_rendering() {
  set_for_web_processes("WEBKIT_DISABLE_DMABUF_RENDERER", "1");
}

void choose_web_process_allocator() {
  set_for_web_processes("Malloc", "1");
}

// Compositing stays on, set here so that another default of a later WebKit
// cannot change it: measured from outside through the X server, drawing
// without it (the never policy) gave no faster keystrokes in a 20,000-line
// file and slower ones in a 200-line file (95th percentile 105-114 ms
// against 58-65 ms), both with a plain window manager and with a compositor
// running; Skia's CPU painting changed nothing either.
constexpr WebKitHardwareAccelerationPolicy kHardwareAcceleration = WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS;

ShellWindow* Shell::create_window(const WindowDefinition& definition, std::string* error) {
  if (windows_.count(definition.label) != 0) {
    if (error) *error = "a window with the label `" + definition.label + "` already exists";
    return nullptr;
  }
  static std::uint64_t next_generation = 1;
  auto window = std::make_unique<ShellWindow>();
  window->label = definition.label;
  window->generation = next_generation++;

  window->content = webkit_user_content_manager_new();
  install_bridge(window->content, definition.label, kBridgeWorld, window.get());
  window->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_,
                                              "user-content-manager", window->content,
                                              "is-controlled-by-automation", options_.automation ? TRUE : FALSE,
                                              nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(window->view);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  webkit_settings_set_enable_smooth_scrolling(settings, TRUE);
  webkit_settings_set_hardware_acceleration_policy(settings, kHardwareAcceleration);
  GtkWidget* toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  window->toplevel = toplevel;
  // A see-through window needs a compositor; without one its clear pixels
  // would show as black, so it keeps the opaque background then.
  GdkScreen* screen = gtk_widget_get_screen(toplevel);
  GdkVisual* rgba = screen ? gdk_screen_get_rgba_visual(screen) : nullptr;
  bool see_through = definition.transparent && rgba && gdk_screen_is_composited(screen);
  if (see_through) {
    gtk_widget_set_visual(toplevel, rgba);
    gtk_widget_set_app_paintable(toplevel, TRUE);
  }
  GdkRGBA background = see_through ? GdkRGBA{0, 0, 0, 0} : GdkRGBA{0.11, 0.12, 0.14, 1.0};
  webkit_web_view_set_background_color(window->view, &background);
  gtk_window_set_title(GTK_WINDOW(toplevel), definition.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(toplevel), definition.width, definition.height);
  GdkGeometry hints{};
  int hint_mask = 0;
  if (definition.min_width > 0 || definition.min_height > 0) {
    hints.min_width = definition.min_width;
    hints.min_height = definition.min_height;
    hint_mask |= GDK_HINT_MIN_SIZE;
  }
  if (definition.max_width || definition.max_height) {
    hints.max_width = definition.max_width.value_or(G_MAXSHORT);
    hints.max_height = definition.max_height.value_or(G_MAXSHORT);
    hint_mask |= GDK_HINT_MAX_SIZE;
  }
  if (hint_mask != 0) {
    gtk_window_set_geometry_hints(GTK_WINDOW(toplevel), nullptr, &hints, static_cast<GdkWindowHints>(hint_mask));
  }
  gtk_window_set_resizable(GTK_WINDOW(toplevel), definition.resizable);
  // A window that cannot be resized takes its content's size, and a web view
  // asks for 200 by 200 of its own: pin it to the size that was asked for.
  if (!definition.resizable) gtk_widget_set_size_request(GTK_WIDGET(window->view), definition.width, definition.height);
  gtk_window_set_decorated(GTK_WINDOW(toplevel), definition.decorations);
  gtk_window_set_keep_above(GTK_WINDOW(toplevel), definition.always_on_top);
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(toplevel), definition.skip_taskbar);
  gtk_window_set_accept_focus(GTK_WINDOW(toplevel), definition.focus);
  gtk_window_set_focus_on_map(GTK_WINDOW(toplevel), definition.focus);
  if (definition.x && definition.y) gtk_window_move(GTK_WINDOW(toplevel), *definition.x, *definition.y);
  else if (definition.center) gtk_window_set_position(GTK_WINDOW(toplevel), GTK_WIN_POS_CENTER);
  gtk_container_add(GTK_CONTAINER(toplevel), GTK_WIDGET(window->view));

  ShellWindow* raw = window.get();
  g_signal_connect(window->view, "decide-policy", G_CALLBACK(on_decide_policy), raw);
  g_signal_connect(window->view, "load-changed", G_CALLBACK(on_load_changed), raw);
  g_signal_connect(window->view, "close", G_CALLBACK(on_view_close), raw);
  g_signal_connect(window->view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), raw);
  g_signal_connect(toplevel, "focus-in-event", G_CALLBACK(on_focus_in), raw);
  g_signal_connect(toplevel, "focus-out-event", G_CALLBACK(on_focus_out), raw);
  g_signal_connect(toplevel, "configure-event", G_CALLBACK(on_configure), raw);
  g_signal_connect(toplevel, "delete-event", G_CALLBACK(on_delete), raw);
  g_signal_connect(toplevel, "destroy", G_CALLBACK(on_toplevel_destroy), raw);
  attach_file_drop(*raw);
  windows_[definition.label] = std::move(window);

  raw->page_uri = kAppOrigin + definition.url;
  webkit_web_view_load_uri(raw->view, raw->page_uri.c_str());
  gtk_widget_show(GTK_WIDGET(raw->view));
  if (definition.visible) gtk_widget_show(toplevel);
  if (definition.maximized) gtk_window_maximize(GTK_WINDOW(toplevel));
  if (definition.visible && definition.focus) gtk_widget_grab_focus(GTK_WIDGET(raw->view));
  return raw;
}

ShellWindow* Shell::find(const std::string& label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

std::vector<ShellWindow*> Shell::windows() {
  std::vector<ShellWindow*> list;
  for (auto& [label, window] : windows_) list.push_back(window.get());
  return list;
}

void Shell::destroy_window(const std::string& label) {
  auto it = windows_.find(label);
  if (it == windows_.end()) return;
  std::unique_ptr<ShellWindow> window = std::move(it->second);
  windows_.erase(it);
  drop_answer_texts(label);
  // Everything that points back at the window record goes first: destroying
  // the toplevel frees the view at once.
  if (window->view) {
    detach_file_drop(*window);
    g_signal_handlers_disconnect_by_data(window->view, window.get());
  }
  if (window->content) {
    uninstall_bridge(window->content, kBridgeWorld);
    g_signal_handlers_disconnect_by_data(window->content, window.get());
  }
  if (window->toplevel != nullptr) {
    g_signal_handlers_disconnect_by_data(window->toplevel, window.get());
    GtkWidget* toplevel = window->toplevel;
    window->toplevel = nullptr;
    gtk_widget_destroy(toplevel);
  }
  window->view = nullptr;
  if (window->content) {
    g_object_unref(window->content);
    window->content = nullptr;
  }
  // The last window closing ends the program.
  if (windows_.empty()) gtk_main_quit();
}

namespace {

void on_dispatched(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::function<void()>> on_delivered(static_cast<std::function<void()>*>(data));
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  // A page that went (or threw) before its listeners ran has not got it.
  if (value == nullptr) {
    g_clear_error(&error);
    return;
  }
  g_object_unref(value);
  (*on_delivered)();
}

}  // namespace

void Shell::deliver(ShellWindow& window, const std::string& event, const json::Json& payload,
                    std::function<void()> on_delivered) {
  if (window.view == nullptr) return;
  auto* done = on_delivered ? new std::function<void()>(std::move(on_delivered)) : nullptr;
  std::string payload_text = json::dump_compact(payload);
  GVariantDict dict;
  g_variant_dict_init(&dict, nullptr);
  g_variant_dict_insert(&dict, "name", "s", event.c_str());
  g_variant_dict_insert(&dict, "payload", "s", payload_text.c_str());
  webkit_web_view_call_async_javascript_function(
      window.view, "if (typeof __nebriDispatch === 'function') __nebriDispatch(name, payload);", -1,
      g_variant_dict_end(&dict), kBridgeWorld, nullptr, nullptr, done ? on_dispatched : nullptr, done);
}

void Shell::emit_all(const std::string& event, const json::Json& payload) {
  for (ShellWindow* window : windows()) deliver(*window, event, payload);
}

void Shell::emit_to(const std::string& label, const std::string& event, const json::Json& payload) {
  if (ShellWindow* window = find(label)) deliver(*window, event, payload);
}

void Shell::emit_all_held_for(const std::string& holder, const std::string& event, const json::Json& payload,
                              std::function<void()> on_delivered) {
  ShellWindow* target = find(holder);
  bool held = target == nullptr || target->listening.count(event) == 0;
  for (ShellWindow* window : windows()) {
    if (window == target) continue;
    deliver(*window, event, payload);
  }
  if (held) {
    held_.push_back({holder, event, payload, std::move(on_delivered)});
  } else {
    deliver(*target, event, payload, std::move(on_delivered));
  }
}

void Shell::page_listens(ShellWindow& window, const std::string& event) {
  window.listening.insert(event);
  for (auto it = held_.begin(); it != held_.end();) {
    if (it->holder == window.label && it->event == event) {
      deliver(window, it->event, it->payload, std::move(it->on_delivered));
      it = held_.erase(it);
    } else {
      ++it;
    }
  }
}

void Shell::page_reloaded(ShellWindow& window) {
  window.listening.clear();
  // The strings its last page did not fetch are of no use to the new one.
  drop_answer_texts(window.label);
  if (commands_.search_state != nullptr) commands_.search_state->restart_for(window.label);
}

bool Shell::request_close(ShellWindow& window) {
  constexpr const char* kEvent = "window:close-requested";
  if (window.listening.count(kEvent) == 0) return false;
  if (window.close_requested) return true;
  window.close_requested = true;
  deliver(window, kEvent, {{"label", window.label}, {"data", nullptr}});
  struct Pending {
    std::string label;
    std::uint64_t generation;
  };
  auto* pending = new Pending{window.label, window.generation};
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, kCloseGraceMs,
      [](gpointer data) -> gboolean {
        auto* closing = static_cast<Pending*>(data);
        // Only the window that was asked, not a newer one with its label.
        if (g_current != nullptr) {
          ShellWindow* window = g_current->find(closing->label);
          if (window != nullptr && window->generation == closing->generation) g_current->destroy_window(closing->label);
        }
        return G_SOURCE_REMOVE;
      },
      pending, [](gpointer data) { delete static_cast<Pending*>(data); });
  return true;
}

void Shell::request_close_all() {
  for (ShellWindow* window : windows()) {
    if (!request_close(*window)) destroy_window(window->label);
  }
}

}  // namespace nebri::shell
