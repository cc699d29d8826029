// Giving window "main" back the size, position and maximised state of the
// last run, once at start.
#pragma once

#include <cstdint>
#include <optional>

#include "lib/app_handle.h"

namespace nebri::documents {

// A monitor's area that windows may use, in physical pixels.
struct WorkArea {
  std::int32_t x = 0, y = 0;
  std::uint32_t width = 0, height = 0;
};

struct Point {
  std::int32_t x = 0, y = 0;
};

// The operations the restore needs on window "main", in physical pixels.
// Each returns false when the window does not exist.
class MainWindowOps {
 public:
  virtual ~MainWindowOps() = default;
  virtual bool exists() = 0;
  // The work area of the monitor at or nearest to `point`, or of the primary
  // monitor without one; none when no monitor is known.
  virtual std::optional<WorkArea> work_area(std::optional<Point> point) = 0;
  virtual void set_size(std::uint32_t width, std::uint32_t height) = 0;
  virtual void set_position(std::int32_t x, std::int32_t y) = 0;
  virtual void center() = 0;
  virtual void unminimize() = 0;
  virtual void show() = 0;
  virtual void focus() = 0;
  virtual void maximize() = 0;
};

// A coordinate 30000 or more pixels away from zero counts as out of range.
bool window_coordinate_in_range(std::int32_t value);

// The stored size and position are first fitted into the monitor's work
// area (and stored so), so that no value of the file can make a window too
// large to draw or put it off every screen. Never fails: every failure is
// skipped and the next step still runs.
void restore_window_geometry(const AppHandle& app, MainWindowOps& window);

}  // namespace nebri::documents
