/*
 * Puts the window back where the stored app state says, after fitting that state to a monitor's
 * work area. restore_window_geometry reads the state once and fit_into corrects it in place, so
 * the later steps apply the corrected values, and a changed state is written back. Size goes
 * before position, and maximising comes last.
 */
#include "documents/restore_window.h"

#include <algorithm>

#include "documents/commands.h"

namespace nebri::documents {

bool window_coordinate_in_range(std::int32_t value) {
  return value > -30000 && value < 30000;
}

namespace {

bool has_position(const SavedAppState& state) {
  // The presence tests come first because the range checks dereference both optionals.
  return state.windowX && state.windowY && window_coordinate_in_range(*state.windowX) &&
         window_coordinate_in_range(*state.windowY);
}

// Fits the stored size into the area and moves a stored position so that the
// window starts inside it. True when a value changed.
bool fit_into(SavedAppState& state, const WorkArea& area) {
  // An area without extent would shrink the stored size to zero, so it changes nothing.
  if (area.width == 0 || area.height == 0) return false;
  SavedAppState before = state;
  if (state.windowWidth) state.windowWidth = std::min(*state.windowWidth, area.width);
  if (state.windowHeight) state.windowHeight = std::min(*state.windowHeight, area.height);
  if (has_position(state)) {
    auto fit = [](std::int32_t value, std::int32_t start, std::uint32_t room, std::uint32_t size) {
      // With start 0, room 1920 and size 800 the last allowed start is 1120, so a stored 1500
      // becomes 1120 and -50 becomes 0. Capping size at room keeps `last` from falling below
      // `start`, which std::clamp requires; 64 bits keep the sum from overflowing.
      std::int64_t last = std::int64_t{start} + room - std::min(size, room);
      return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, start, last));
    };
    state.windowX = fit(*state.windowX, area.x, area.width, state.windowWidth.value_or(0));
    state.windowY = fit(*state.windowY, area.y, area.height, state.windowHeight.value_or(0));
  }
  return state.windowWidth != before.windowWidth || state.windowHeight != before.windowHeight ||
         state.windowX != before.windowX || state.windowY != before.windowY;
}

}  // namespace

void restore_window_geometry(const AppHandle& app, MainWindowOps& window) {
  try {
    auto state = read_base_app_state(app);
    if (window.exists()) {
      std::optional<Point> at;
      // A position out of range is not used to choose a monitor, so the primary one's area limits
      // the size; fit_into leaves such a position alone, and the check below clears it and centres
      // the window.
      if (has_position(state)) at = Point{*state.windowX, *state.windowY};
      auto area = window.work_area(at);
      if (area && fit_into(state, *area)) (void)write_saved_app_state(app, state);
    }
    if (state.windowWidth && state.windowHeight && window.exists()) {
      window.set_size(*state.windowWidth, *state.windowHeight);
    }
    if (state.windowX && state.windowY && window.exists()) {
      if (!window_coordinate_in_range(*state.windowX) || !window_coordinate_in_range(*state.windowY)) {
        state.windowX.reset();
        state.windowY.reset();
        (void)write_saved_app_state(app, state);
        window.center();
      } else {
        window.set_position(*state.windowX, *state.windowY);
      }
      window.unminimize();
      window.show();
      window.focus();
    }
    if (state.windowMaximized.value_or(false) && window.exists()) window.maximize();
  } catch (...) {
    // A broken state file or window never stops the start.
  }
}

}  // namespace nebri::documents
