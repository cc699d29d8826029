// The main window reports its size and position after the person resized or
// moved it, so the next start opens it where it was.
import { rememberEditorFocus, restoreEditorFocus } from "../editor";
import { getCurrentWindow, hasNativeBridge, invoke, type AppWindow } from "../shell";

const GEOMETRY_DELAY_MS = 160;
const FOCUS_RESTORE_DELAY_MS = 40;

async function saveWindowGeometry(window: AppWindow): Promise<void> {
  try {
    const [minimized, maximized, focused, size, position] = await Promise.all([
      window.isMinimized(),
      window.isMaximized(),
      window.isFocused(),
      window.innerSize(),
      window.outerPosition(),
    ]);
    if (minimized || !focused) return;
    await invoke("save_window_geometry", {
      width: size.width,
      height: size.height,
      x: position.x,
      y: position.y,
      maximized,
    });
  } catch (error) {
    console.warn("Failed to save window geometry.", error);
  }
}

export async function watchWindowGeometry(): Promise<void> {
  if (!hasNativeBridge()) {
    console.warn("Window state persistence needs the window shell.");
    return;
  }
  const current = getCurrentWindow();
  let timer: ReturnType<typeof setTimeout> | null = null;
  const onChange = (): void => {
    rememberEditorFocus();
    if (timer !== null) clearTimeout(timer);
    timer = setTimeout(() => {
      timer = null;
      void saveWindowGeometry(current);
    }, GEOMETRY_DELAY_MS);
  };
  try {
    await current.onResized(onChange);
    await current.onMoved(onChange);
    // restoreEditorFocus does nothing when no editor focus was saved.
    await current.onFocusChanged((focused) => {
      if (focused) setTimeout(restoreEditorFocus, FOCUS_RESTORE_DELAY_MS);
    });
  } catch (error) {
    console.warn("Window state persistence needs the window shell.", error);
  }
}
