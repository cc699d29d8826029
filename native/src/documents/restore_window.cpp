#include "documents/restore_window.h"

#include "documents/commands.h"

namespace nebri::documents {

bool window_coordinate_in_range(std::int32_t value) {
  return value > -30000 && value < 30000;
}

void restore_window_geometry(const AppHandle& app, MainWindowOps& window) {
  try {
    auto state = read_base_app_state(app);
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
