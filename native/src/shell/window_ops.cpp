// Window operations in physical pixels (GTK works in logical ones).
#include <gtk/gtk.h>

#include "shell/shell.h"

namespace nebri::shell {
namespace {

// At least 1 in every case, so the functions below can divide by it.
int scale_of(ShellWindow& window) {
  return window.toplevel ? std::max(1, gtk_widget_get_scale_factor(window.toplevel)) : 1;
}

}  // namespace

std::optional<ScreenArea> monitor_work_area(ShellWindow& window, std::optional<std::pair<int, int>> point) {
  GdkDisplay* display = window.toplevel ? gtk_widget_get_display(window.toplevel) : gdk_display_get_default();
  if (display == nullptr) return std::nullopt;
  GdkMonitor* monitor = nullptr;
  if (point) {
    // Monitors are placed in logical pixels; the stored point is physical.
    int scale = scale_of(window);
    monitor = gdk_display_get_monitor_at_point(display, point->first / scale, point->second / scale);
  }
  // Some displays name no primary monitor, so the first one stands in. Only a display without
  // monitors is left with no answer.
  if (monitor == nullptr) monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return std::nullopt;
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  // The monitor's own factor is used here, not the window's, because the area describes that
  // monitor: 1920 by 1040 logical pixels at factor 2 become 3840 by 2080.
  int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
  return ScreenArea{area.x * scale, area.y * scale, area.width * scale, area.height * scale};
}

void window_set_size(ShellWindow& window, int width, int height) {
  if (!window.toplevel) return;
  int scale = scale_of(window);
  // Integer division drops the rest, so 801 at factor 2 gives 400. GTK requires sizes above zero,
  // and 1 / 2 would give 0, hence the lower bound.
  gtk_window_resize(GTK_WINDOW(window.toplevel), std::max(1, width / scale), std::max(1, height / scale));
}

void window_set_position(ShellWindow& window, int x, int y) {
  if (!window.toplevel) return;
  int scale = scale_of(window);
  gtk_window_move(GTK_WINDOW(window.toplevel), x / scale, y / scale);
}

void window_center(ShellWindow& window) {
  if (!window.toplevel) return;
  GdkDisplay* display = gtk_widget_get_display(window.toplevel);
  GdkWindow* gdk = gtk_widget_get_window(window.toplevel);
  // A window not yet realised is on no monitor, so the primary one is taken.
  GdkMonitor* monitor = gdk ? gdk_display_get_monitor_at_window(display, gdk) : gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return;
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(window.toplevel), &width, &height);
  // Everything here is logical, so no scale is applied. A window 800 wide in an area of 1920
  // starts at 560; one wider than the area starts left of it.
  gtk_window_move(GTK_WINDOW(window.toplevel), area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
}

bool window_is_minimized(ShellWindow& window) {
  if (!window.toplevel) return false;
  GdkWindow* gdk = gtk_widget_get_window(window.toplevel);
  return gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED) != 0;
}

void window_unminimize(ShellWindow& window) {
  if (window.toplevel) gtk_window_deiconify(GTK_WINDOW(window.toplevel));
}

void window_show(ShellWindow& window) {
  if (window.toplevel) gtk_widget_show(window.toplevel);
}

void window_focus(ShellWindow& window) {
  if (!window.toplevel) return;
  // Asks the window manager for the focus without un-minimising.
  GdkWindow* gdk = gtk_widget_get_window(window.toplevel);
  if (gdk != nullptr) gdk_window_focus(gdk, gtk_get_current_event_time());
  // The window's focus alone does not choose a widget; this sends the keys to the page.
  if (window.view) gtk_widget_grab_focus(GTK_WIDGET(window.view));
}

void window_maximize(ShellWindow& window) {
  if (window.toplevel) gtk_window_maximize(GTK_WINDOW(window.toplevel));
}

}  // namespace nebri::shell
