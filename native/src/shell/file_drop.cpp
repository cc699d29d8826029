// Files dragged onto a window from outside reach its page as "drag-drop"
// window events instead of making the web view open them. Drags that start
// inside the page keep WebKit's own handling.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/file_drop.h"
#include "shell/shell.h"

namespace nebri::shell {
namespace {

// Drag state of one web view. `inside` holds from the "enter" sent to the page until a "leave" or
// "drop"; `dropping` holds from the drop until its data arrives; `leave_timer` is 0 when no leave
// is pending.
struct DropState {
  bool inside = false;
  bool dropping = false;
  guint leave_timer = 0;
};

GdkAtom uri_list_atom() { return gdk_atom_intern_static_string("text/uri-list"); }

bool is_external_file_drag(GdkDragContext* context) {
  // A source widget is known only for drags that began in this application.
  if (gtk_drag_get_source_widget(context) != nullptr) return false;
  for (GList* item = gdk_drag_context_list_targets(context); item != nullptr; item = item->next) {
    // Atoms are interned, so comparing them by value is enough. A drag that offers no URI list,
    // such as plain text, is left to the web view.
    if (GDK_POINTER_TO_ATOM(item->data) == uri_list_atom()) return true;
  }
  return false;
}

// Created on first use and owned by the view, which deletes it when it is finalized or the key is
// replaced.
DropState& state_of(ShellWindow& window) {
  auto* state = static_cast<DropState*>(g_object_get_data(G_OBJECT(window.view), "nebri-drop"));
  if (state == nullptr) {
    state = new DropState();
    g_object_set_data_full(G_OBJECT(window.view), "nebri-drop", state,
                           [](gpointer data) { delete static_cast<DropState*>(data); });
  }
  return *state;
}

json::Json position(GtkWidget* widget, int x, int y) {
  // GTK reports logical pixels, while the page is sent device pixels: (100, 40) at scale 2 becomes
  // (200, 80).
  int scale = std::max(1, gtk_widget_get_scale_factor(widget));
  return {{"x", x * scale}, {"y", y * scale}};
}

void send(ShellWindow& window, json::Json data) {
  if (Shell* shell = Shell::current()) {
    shell->deliver(window, "window:drag-drop", {{"label", window.label}, {"data", std::move(data)}});
  }
}

gboolean on_motion(GtkWidget* widget, GdkDragContext* context, int x, int y, guint time, gpointer data) {
  if (!is_external_file_drag(context)) return FALSE;
  auto& window = *static_cast<ShellWindow*>(data);
  auto& state = state_of(window);
  // The pointer is back, or never left, so the pending leave is dropped and the page sees "over"
  // instead of a second "enter".
  if (state.leave_timer != 0) {
    g_source_remove(state.leave_timer);
    state.leave_timer = 0;
  }
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  // The paths stay empty while hovering, because the URIs are requested only on the drop.
  send(window, {{"type", state.inside ? "over" : "enter"}, {"paths", json::Json::array()},
                {"position", position(widget, x, y)}});
  state.inside = true;
  return TRUE;
}

void on_leave(GtkWidget*, GdkDragContext* context, guint, gpointer data) {
  if (!is_external_file_drag(context)) return;
  auto& window = *static_cast<ShellWindow*>(data);
  auto& state = state_of(window);
  if (!state.inside) return;
  // GTK reports a leave right before every drop: wait a moment before
  // telling the page the drag went away.
  if (state.leave_timer != 0) g_source_remove(state.leave_timer);
  // On a drop, on_drop sets `dropping` and on_data_received clears `inside`, so whichever the
  // timer meets after 60 ms, it sends no "leave". It holds a bare pointer to the window, which
  // must outlive it or call detach_file_drop first.
  state.leave_timer = g_timeout_add(
      60,
      [](gpointer pointer) -> gboolean {
        auto& window = *static_cast<ShellWindow*>(pointer);
        auto& state = state_of(window);
        // Returning G_SOURCE_REMOVE ends this source, so its id must not be kept for a later
        // g_source_remove.
        state.leave_timer = 0;
        if (!state.dropping && state.inside) {
          state.inside = false;
          send(window, {{"type", "leave"}});
        }
        return G_SOURCE_REMOVE;
      },
      &window);
}

gboolean on_drop(GtkWidget* widget, GdkDragContext* context, int, int, guint time, gpointer data) {
  if (!is_external_file_drag(context)) return FALSE;
  auto& window = *static_cast<ShellWindow*>(data);
  // Set before the request, because on_data_received ignores data that arrives without it.
  // Returning TRUE takes on the duty to call gtk_drag_finish, which happens there.
  state_of(window).dropping = true;
  gtk_drag_get_data(widget, context, uri_list_atom(), time);
  return TRUE;
}

void on_data_received(GtkWidget* widget, GdkDragContext* context, int x, int y, GtkSelectionData* selection,
                      guint, guint time, gpointer data) {
  auto& window = *static_cast<ShellWindow*>(data);
  auto& state = state_of(window);
  // Data not requested by on_drop, such as for a drag within the page, goes on to WebKit's
  // handler.
  if (!state.dropping) return;
  // Keeps the web view's own handler from also acting on the files.
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  state.dropping = false;
  state.inside = false;
  json::Json paths = json::Json::array();
  // Null when the data holds no URIs; the loop then does nothing and the page gets a "drop" with
  // empty paths.
  g_auto(GStrv) uris = gtk_selection_data_get_uris(selection);
  for (gchar** uri = uris; uri != nullptr && *uri != nullptr; ++uri) {
    g_autofree gchar* path = g_filename_from_uri(*uri, nullptr, nullptr);
    if (path == nullptr) continue;
    g_autofree gchar* text = g_utf8_make_valid(path, -1);
    paths.push_back(std::string(text));
  }
  send(window, {{"type", "drop"}, {"paths", paths}, {"position", position(widget, x, y)}});
  // Reports success, with FALSE so that the source does not delete its files, as this was a copy.
  gtk_drag_finish(context, TRUE, FALSE, time);
}

}  // namespace

void detach_file_drop(ShellWindow& window) {
  // Reads the data directly instead of through state_of, so that no state is created for a view
  // that saw no drag.
  auto* state = static_cast<DropState*>(g_object_get_data(G_OBJECT(window.view), "nebri-drop"));
  if (state != nullptr && state->leave_timer != 0) {
    g_source_remove(state->leave_timer);
    state->leave_timer = 0;
  }
}

void attach_file_drop(ShellWindow& window) {
  GtkWidget* view = GTK_WIDGET(window.view);
  // Connected handlers run before the web view's own for these signals, which lets them claim file
  // drags first. Each keeps the address of `window`, so it must not move while the view can still
  // emit.
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_motion), &window);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_leave), &window);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drop), &window);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_data_received), &window);
}

}  // namespace nebri::shell
