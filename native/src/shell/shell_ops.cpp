// The shell's own operations that pages may call, each checked against the
// capability for the calling window's label.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>

#include "lib/core/capability.h"
#include "lib/core/file_access.h"
#include "shell/dialogs.h"
#include "shell/shell.h"

namespace nebri::shell {
namespace {

using Handler = void (*)(Shell&, ShellWindow&, const json::Json&, const CommandReply&);

// A key that is absent, args that are not an object and a value of another type all give the
// fallback, so a page that sends a number where text belongs gets the default and no error.
// Operations that cannot do without a value test for the empty string themselves.
std::string arg_string(const json::Json& args, const char* key, const std::string& fallback = "") {
  if (args.is_object() && args.contains(key) && args[key].is_string()) return args[key].get<std::string>();
  return fallback;
}

// Gives nullopt for a missing or non-numeric value, so each caller chooses its own default or
// passes the absence on. Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
std::optional<int> arg_int(const json::Json& args, const char* key) {
  if (args.is_object() && args.contains(key) && args[key].is_number()) {
    double value = args[key].get<double>();
    // NaN is the one value not equal to itself. The clamp below would let it through, and
    // converting it to int is undefined.
    if (!(value == value)) return std::nullopt;
    // Page numbers are clamped before the conversion, which is undefined
    // outside the int range.
    constexpr double kLimit = 1 << 24;
    // A page that sends 1e12 gets 16777216. Values this small also leave room in an int for a
    // later multiplication by a scale factor.
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
  }
  return std::nullopt;
}

// Only JSON true and false count; 0, 1 and "true" give the fallback.
bool arg_bool(const json::Json& args, const char* key, bool fallback) {
  if (args.is_object() && args.contains(key) && args[key].is_boolean()) return args[key].get<bool>();
  return fallback;
}

// The window an operation addresses: its `label`, else the caller.
ShellWindow* target_of(Shell& shell, ShellWindow& caller, const json::Json& args, const CommandReply& reply) {
  // Only a label that is a string is looked up; a label of another type addresses the caller, as a
  // missing one does.
  std::string label = arg_string(args, "label", caller.label);
  ShellWindow* window = shell.find(label);
  // A window without a toplevel counts as not found, so operations may use the toplevel of a
  // non-null result unchecked. On null the error has already been sent, and the caller must return
  // without replying again.
  if (window == nullptr || window->toplevel == nullptr) reply(make_error("window not found: " + label));
  return window;
}

// GTK's factor is a whole number, and multiplying by it turns logical pixels into the physical
// ones that pages see. The toplevel must exist, which target_of ensures for the operations that
// use it.
int scale(ShellWindow& window) { return std::max(1, gtk_widget_get_scale_factor(window.toplevel)); }

// The window with its frame: as the window manager placed it once the
// window is realised, else as GTK asks for it.
GdkRectangle outer_frame(ShellWindow& window) {
  GdkRectangle frame{};
  // The GdkWindow exists only from realisation on; before that GTK's own values serve, and they
  // know nothing of the window manager's frame.
  if (GdkWindow* gdk = gtk_widget_get_window(window.toplevel)) {
    gdk_window_get_frame_extents(gdk, &frame);
  } else {
    gtk_window_get_position(GTK_WINDOW(window.toplevel), &frame.x, &frame.y);
    gtk_window_get_size(GTK_WINDOW(window.toplevel), &frame.width, &frame.height);
  }
  return frame;
}

// Physical pixels: a frame at logical x 100 on a window of factor 2 is answered as 200.
json::Json outer_position(ShellWindow& window) {
  GdkRectangle frame = outer_frame(window);
  return {{"x", frame.x * scale(window)}, {"y", frame.y * scale(window)}};
}

json::Json outer_size(ShellWindow& window) {
  GdkRectangle frame = outer_frame(window);
  return {{"width", frame.width * scale(window)}, {"height", frame.height * scale(window)}};
}

// Leaves out the window manager's frame, which is the difference from outer_size, and also works
// before the window is realised.
json::Json inner_size(ShellWindow& window) {
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(window.toplevel), &width, &height);
  return {{"width", width * scale(window)}, {"height", height * scale(window)}};
}

// The origin of the GdkWindow is the corner of the content in screen coordinates, inside any frame
// the window manager adds. A window not yet realised answers 0, 0.
json::Json inner_position(ShellWindow& window) {
  int x = 0, y = 0;
  GdkWindow* gdk = gtk_widget_get_window(window.toplevel);
  if (gdk) gdk_window_get_origin(gdk, &x, &y);
  return {{"x", x * scale(window)}, {"y", y * scale(window)}};
}

// A window not yet realised has no state flags, so the maximised and fullscreen queries answer
// false for it.
GdkWindowState state_of(ShellWindow& window) {
  GdkWindow* gdk = gtk_widget_get_window(window.toplevel);
  return gdk ? gdk_window_get_state(gdk) : static_cast<GdkWindowState>(0);
}

// Defines a handler that finds its target, evaluates expr and replies with the value as JSON. The
// expression is written in terms of `window`, a reference the macro declares, and runs only when
// the target was found; otherwise target_of has already replied.
#define WINDOW_QUERY(name, expr)                                                              \
  void name(Shell& shell, ShellWindow& caller, const json::Json& args, const CommandReply& reply) { \
    ShellWindow* w = target_of(shell, caller, args, reply);                                   \
    if (w == nullptr) return;                                                                 \
    ShellWindow& window = *w;                                                                 \
    reply(json::Json(expr));                                                                  \
  }

// The comparisons with 0 and FALSE in these queries matter: GTK's flags and gboolean are integers,
// and without them the page would receive numbers instead of true and false.
WINDOW_QUERY(op_inner_size, inner_size(window))
WINDOW_QUERY(op_outer_size, outer_size(window))
WINDOW_QUERY(op_inner_position, inner_position(window))
WINDOW_QUERY(op_outer_position, outer_position(window))
WINDOW_QUERY(op_scale_factor, static_cast<double>(scale(window)))
WINDOW_QUERY(op_is_minimized, window_is_minimized(window))
WINDOW_QUERY(op_is_maximized, (state_of(window) & GDK_WINDOW_STATE_MAXIMIZED) != 0)
WINDOW_QUERY(op_is_focused, gtk_window_is_active(GTK_WINDOW(window.toplevel)) != FALSE)
WINDOW_QUERY(op_is_visible, gtk_widget_get_visible(window.toplevel) != FALSE)
WINDOW_QUERY(op_is_fullscreen, (state_of(window) & GDK_WINDOW_STATE_FULLSCREEN) != 0)
WINDOW_QUERY(op_is_resizable, gtk_window_get_resizable(GTK_WINDOW(window.toplevel)) != FALSE)
WINDOW_QUERY(op_is_decorated, gtk_window_get_decorated(GTK_WINDOW(window.toplevel)) != FALSE)
WINDOW_QUERY(op_title, std::string(gtk_window_get_title(GTK_WINDOW(window.toplevel)) ?: ""))

void op_set_position(Shell& shell, ShellWindow& caller, const json::Json& args, const CommandReply& reply) {
  ShellWindow* window = target_of(shell, caller, args, reply);
  if (window == nullptr) return;
  // The page gives physical pixels, and window_set_position divides them by the scale. A missing
  // coordinate counts as 0 and does not keep the present one: x 50 alone moves the window to 50,
  // 0.
  window_set_position(*window, arg_int(args, "x").value_or(0), arg_int(args, "y").value_or(0));
  reply(json::Json(nullptr));
}

// A hidden window is left as it is and the answer is still null, so the page cannot tell from the
// reply whether the focus was asked for.
void op_set_focus(Shell& shell, ShellWindow& caller, const json::Json& args, const CommandReply& reply) {
  ShellWindow* window = target_of(shell, caller, args, reply);
  if (window == nullptr) return;
  // Focus only: showing a hidden window is not granted to pages.
  if (gtk_widget_get_visible(window->toplevel)) window_focus(*window);
  reply(json::Json(nullptr));
}

void op_set_ignore_cursor_events(Shell& shell, ShellWindow& caller, const json::Json& args,
                                 const CommandReply& reply) {
  ShellWindow* window = target_of(shell, caller, args, reply);
  if (window == nullptr) return;
  GdkWindow* gdk = gtk_widget_get_window(window->toplevel);
  // Without a GdkWindow there is nothing to shape; the call then changes nothing and still answers
  // null.
  if (gdk) {
    if (arg_bool(args, "ignore", true)) {
      // With an empty input region no point of the window takes the pointer, so clicks pass to
      // whatever lies beneath, while the window is drawn as before. GDK does not take over the
      // region, so it is destroyed here.
      cairo_region_t* empty = cairo_region_create();
      gdk_window_input_shape_combine_region(gdk, empty, 0, 0);
      cairo_region_destroy(empty);
    } else {
      // A null region removes the input shape, and the whole window takes the pointer again.
      gdk_window_input_shape_combine_region(gdk, nullptr, 0, 0);
    }
  }
  reply(json::Json(nullptr));
}

void op_close(Shell& shell, ShellWindow& caller, const json::Json& args, const CommandReply& reply) {
  ShellWindow* window = target_of(shell, caller, args, reply);
  if (window == nullptr) return;
  // The deferred call keeps a copy of the label and no pointer, because the window or the shell
  // may be gone by the time it runs. It therefore asks for the current shell and lets that look
  // the label up again.
  std::string label = window->label;
  reply(json::Json(nullptr));
  // After the answer, so the reply still finds its page.
  run_on_main([label]() {
    if (Shell* current = Shell::current()) current->destroy_window(label);
  });
}

void op_get_all_windows(Shell& shell, ShellWindow&, const json::Json&, const CommandReply& reply) {
  json::Json list = json::Json::array();
  for (ShellWindow* window : shell.windows()) {
    // outer_position and outer_size read the toplevel unchecked, so a window without one must be
    // left out here. Each remaining window is measured with its own scale factor.
    if (!window->toplevel) continue;
    list.push_back({{"label", window->label}, {"position", outer_position(*window)}, {"size", outer_size(*window)}});
  }
  reply(list);
}

void op_cursor_position(Shell&, ShellWindow& caller, const json::Json&, const CommandReply& reply) {
  GdkDisplay* display = gdk_display_get_default();
  // The display, the seat and the pointer can each be missing; the position then stays 0, 0.
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  int x = 0, y = 0;
  if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
  // GDK reports logical pixels, which are scaled by the caller's factor. The caller did not come
  // through target_of here, so its toplevel has to be checked.
  int factor = caller.toplevel ? scale(caller) : 1;
  reply(json::Json{{"x", x * factor}, {"y", y * factor}});
}

// Accepts 1 to 200 ASCII letters, digits, hyphens and underscores: "tab-1" passes, "a b" and "a|b"
// do not. g_ascii_isalnum ignores the locale, so bytes beyond ASCII are refused everywhere alike.
bool valid_page_label(const std::string& label) {
  if (label.empty() || label.size() > 200) return false;
  for (char c : label) {
    if (!g_ascii_isalnum(c) && c != '-' && c != '_') return false;
  }
  return true;
}

void op_create_webview_window(Shell& shell, ShellWindow& caller, const json::Json& args, const CommandReply& reply) {
  std::string label = arg_string(args, "label");
  // The label stands beside `options` and not in it. If `options` is not an object, the arg
  // helpers give the default for each setting.
  json::Json options = args.is_object() && args.contains("options") ? args["options"] : json::Json::object();
  if (!valid_page_label(label)) {
    reply(make_error("invalid window label: " + label));
    return;
  }
  std::string url = arg_string(options, "url", "index.html");
  // Refuses "://" anywhere in the address, even in a query, and a leading "//". This must come
  // before the slashes are stripped, as that would turn "//host/a" into "host/a" and hide the
  // second form. A single slash is fine: "/a.html" becomes "a.html".
  if (url.find("://") != std::string::npos || url.rfind("//", 0) == 0) {
    reply(make_error("windows can only show the program's own pages"));
    return;
  }
  while (!url.empty() && url.front() == '/') url.erase(0, 1);
  WindowDefinition definition;
  definition.label = label;
  definition.url = url;
  definition.title = arg_string(options, "title", "Nebri");
  definition.width = arg_int(options, "width").value_or(800);
  definition.height = arg_int(options, "height").value_or(600);
  definition.min_width = arg_int(options, "minWidth").value_or(0);
  definition.min_height = arg_int(options, "minHeight").value_or(0);
  // The maximum size and the position are passed on as optionals, so that create_window can tell a
  // missing value from 0.
  definition.max_width = arg_int(options, "maxWidth");
  definition.max_height = arg_int(options, "maxHeight");
  definition.x = arg_int(options, "x");
  definition.y = arg_int(options, "y");
  definition.decorations = arg_bool(options, "decorations", true);
  definition.resizable = arg_bool(options, "resizable", true);
  definition.always_on_top = arg_bool(options, "alwaysOnTop", false);
  definition.skip_taskbar = arg_bool(options, "skipTaskbar", false);
  definition.focus = arg_bool(options, "focus", true);
  definition.visible = arg_bool(options, "visible", true);
  definition.transparent = arg_bool(options, "transparent", false);
  std::string error;
  ShellWindow* created = shell.create_window(definition, &error);
  if (created == nullptr) {
    // The caller learns of a failure twice, first by this event and then by the error reply. The
    // label in the event says which creation it belongs to, and success below follows the same
    // order.
    shell.deliver(caller, "window:error", {{"label", label}, {"data", error}});
    reply(make_error(error));
    return;
  }
  shell.deliver(caller, "window:created", {{"label", label}, {"data", nullptr}});
  reply(json::Json(nullptr));
}

void op_listen(Shell& shell, ShellWindow& caller, const json::Json& args, const CommandReply& reply) {
  shell.page_listens(caller, arg_string(args, "event"));
  reply(json::Json(nullptr));
}

void op_unlisten(Shell&, ShellWindow&, const json::Json&, const CommandReply& reply) {
  reply(json::Json(nullptr));
}

void op_emit(Shell& shell, ShellWindow&, const json::Json& args, const CommandReply& reply) {
  std::string event = arg_string(args, "event");
  if (event.empty()) {
    reply(make_error("an event needs a name"));
    return;
  }
  // args is known to be an object here, since arg_string would have returned "" for anything else
  // and the check above would have ended the call. A missing payload is sent as null.
  shell.emit_all(event, args.contains("payload") ? args["payload"] : json::Json(nullptr));
  reply(json::Json(nullptr));
}

void op_emit_to(Shell& shell, ShellWindow&, const json::Json& args, const CommandReply& reply) {
  std::string event = arg_string(args, "event");
  if (event.empty()) {
    reply(make_error("an event needs a name"));
    return;
  }
  // The name check above guards the payload lookup in the same way as in op_emit.
  shell.emit_to(arg_string(args, "target"), event, args.contains("payload") ? args["payload"] : json::Json(nullptr));
  reply(json::Json(nullptr));
}

void op_app_name(Shell& shell, ShellWindow&, const json::Json&, const CommandReply& reply) {
  reply(json::Json(shell.context().product_name));
}
void op_app_version(Shell& shell, ShellWindow&, const json::Json&, const CommandReply& reply) {
  reply(json::Json(shell.context().version));
}
void op_app_identifier(Shell& shell, ShellWindow&, const json::Json&, const CommandReply& reply) {
  reply(json::Json(shell.context().identifier));
}

// The arguments go on unread, together with the command's name, to read_scoped_text_file. answer
// turns its result into the reply, using the lambda to wrap the text as a JSON string.
void op_read_text_file(Shell& shell, ShellWindow&, const json::Json& args, const CommandReply& reply) {
  answer(reply, read_scoped_text_file(shell.commands().app, CommandArgs("fs|read_text_file", args)),
         [](const std::string& text) { return json::Json(text); });
}

// A write yields no value, so only its success or error is answered.
void op_write_text_file(Shell& shell, ShellWindow&, const json::Json& args, const CommandReply& reply) {
  answer_status(reply, write_scoped_text_file(shell.commands().app, CommandArgs("fs|write_text_file", args)));
}

// Built on the first call and shared afterwards. The keys are the very strings that
// run_shell_operation passes to operation_allowed, so a new operation needs an entry here and a
// capability that grants it under the same name.
const std::map<std::string, Handler>& handlers() {
  static const std::map<std::string, Handler> table{
      {"window|inner_size", op_inner_size},
      {"window|outer_size", op_outer_size},
      {"window|inner_position", op_inner_position},
      {"window|outer_position", op_outer_position},
      {"window|scale_factor", op_scale_factor},
      {"window|is_minimized", op_is_minimized},
      {"window|is_maximized", op_is_maximized},
      {"window|is_focused", op_is_focused},
      {"window|is_visible", op_is_visible},
      {"window|is_fullscreen", op_is_fullscreen},
      {"window|is_resizable", op_is_resizable},
      {"window|is_decorated", op_is_decorated},
      {"window|title", op_title},
      {"window|set_position", op_set_position},
      {"window|set_focus", op_set_focus},
      {"window|set_ignore_cursor_events", op_set_ignore_cursor_events},
      {"window|close", op_close},
      {"window|get_all_windows", op_get_all_windows},
      {"window|cursor_position", op_cursor_position},
      {"webview|create_webview_window", op_create_webview_window},
      {"event|listen", op_listen},
      {"event|unlisten", op_unlisten},
      {"event|emit", op_emit},
      {"event|emit_to", op_emit_to},
      {"app|name", op_app_name},
      {"app|version", op_app_version},
      {"app|identifier", op_app_identifier},
      {"dialog|message", dialog_message},
      {"dialog|open", dialog_open},
      {"dialog|save", dialog_save},
      {"fs|read_text_file", op_read_text_file},
      {"fs|write_text_file", op_write_text_file},
  };
  return table;
}

}  // namespace

void run_shell_operation(Shell& shell, ShellWindow& caller, const std::string& operation, const json::Json& args,
                         CommandReply reply) {
  // The permission comes before the lookup, so a page asking for an unknown operation it was not
  // granted gets the refusal and not "not found". The caller's own label decides; a `label` among
  // the arguments only picks the target later.
  if (!operation_allowed(operation, caller.label)) {
    reply(make_error(operation_refused_text(operation)));
    return;
  }
  auto it = handlers().find(operation);
  if (it == handlers().end()) {
    reply(make_error(command_not_found_text(operation)));
    return;
  }
  // Turns a standard exception from a handler into an error reply, so that the page gets an answer
  // and the exception does not travel on into the code that dispatched the call.
  try {
    it->second(shell, caller, args, reply);
  } catch (const std::exception& error) {
    reply(make_error(std::string(operation) + " failed: " + error.what()));
  }
}

}  // namespace nebri::shell
