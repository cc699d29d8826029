/*
 * Paints a small icon into memory on first use and hands out one shared pixbuf from then on, so no
 * image file is needed and callers borrow the pointer.
 */
#include "shell/window_icon.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace nebri::shell {
namespace {

constexpr int kSize = 32;

// 4,096 bytes of pixels: a rounded teal square with a light "N".
std::array<std::uint8_t, kSize * kSize * 4> draw_icon() {
  std::array<std::uint8_t, kSize * kSize * 4> pixels{};
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      auto* p = &pixels[(y * kSize + x) * 4];
      // Distance outside the rounded rectangle's inner box.
      double dx = std::max({0.0, 6.0 - x, x - 25.0});
      double dy = std::max({0.0, 6.0 - y, y - 25.0});
      // Zero on the rounded edge, negative inside. At x 0, y 16 it is 6 - 6 = 0, which gives alpha
      // 0.5; at the corner 0, 0 it is about 2.5, so the pixel is skipped and stays transparent.
      double outside = std::hypot(dx, dy) - 6.0;
      if (outside > 0.5) continue;
      double alpha = outside < -0.5 ? 1.0 : 0.5 - outside;
      bool stem = (x >= 8 && x <= 11) || (x >= 20 && x <= 23);
      bool diagonal = std::abs((y - 8) - (x - 8) * 16.0 / 15.0) < 2.6 && x >= 8 && x <= 23;
      bool letter = y >= 8 && y <= 23 && (stem || diagonal);
      p[0] = letter ? 0xF2 : 0x16;
      p[1] = letter ? 0xF7 : 0x9C;
      p[2] = letter ? 0xF7 : 0xA6;
      p[3] = static_cast<std::uint8_t>(alpha * 255);
    }
  }
  return pixels;
}

}  // namespace

GdkPixbuf* default_window_icon() {
  // The pixbuf does not copy these bytes, so they must live as long as it does. Being static, they
  // also need no destroy function.
  static const auto pixels = draw_icon();
  static GdkPixbuf* icon = gdk_pixbuf_new_from_data(pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8, kSize, kSize,
                                                    kSize * 4, nullptr, nullptr);
  return icon;
}

}  // namespace nebri::shell
