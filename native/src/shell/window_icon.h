#pragma once

typedef struct _GdkPixbuf GdkPixbuf;

namespace nebri::shell {

// The 32 by 32 RGBA icon of every window, drawn from a few shapes.
GdkPixbuf* default_window_icon();

}  // namespace nebri::shell
