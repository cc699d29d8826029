/* Prints, for every damage report on the X screen's root window, the damaged
   rectangle as "x y width height", one a line (flushed at once). The
   keystroke cost benchmark sums these lines between two marks to tell how
   much of the window a key made the editor redraw.
     cc -O2 -o x_damage bench/x_damage.c -lX11 -lXdamage -lXfixes */
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <stdio.h>

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "x_damage: cannot open the display\n");
    return 1;
  }
  int event_base = 0, error_base = 0;
  if (!XDamageQueryExtension(display, &event_base, &error_base)) {
    fprintf(stderr, "x_damage: the server has no DAMAGE extension\n");
    return 1;
  }
  XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
  XSync(display, False);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != event_base + XDamageNotify) continue;
    const XDamageNotifyEvent* damage = (const XDamageNotifyEvent*)&event;
    printf("%d %d %d %d\n", damage->area.x, damage->area.y, damage->area.width, damage->area.height);
    fflush(stdout);
  }
}
