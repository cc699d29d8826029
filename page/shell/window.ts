// Window queries and operations of the shell, in physical pixels.
import { invoke, listen, shellMarker, type UnlistenFn } from "./bridge";

export type PhysicalSize = { width: number; height: number };
export type PhysicalPosition = { x: number; y: number };
export type WindowInfo = { label: string; position: PhysicalPosition; size: PhysicalSize };

export type WindowOptions = {
  url: string;
  title?: string;
  x?: number;
  y?: number;
  width?: number;
  height?: number;
  minWidth?: number;
  minHeight?: number;
  maxWidth?: number;
  maxHeight?: number;
  decorations?: boolean;
  transparent?: boolean;
  shadow?: boolean;
  resizable?: boolean;
  alwaysOnTop?: boolean;
  skipTaskbar?: boolean;
  focus?: boolean;
  visible?: boolean;
  preventOverflow?: boolean;
};

export type DragDropPayload =
  | { type: "enter" | "over"; paths: string[]; position: PhysicalPosition }
  | { type: "drop"; paths: string[]; position: PhysicalPosition }
  | { type: "leave" };

function windowCall<T>(operation: string, label: string, args: Record<string, unknown> = {}): Promise<T> {
  return invoke<T>(`shell:window|${operation}`, { label, ...args });
}

/** A handle on one window of the program, addressed by its label. */
export class AppWindow {
  constructor(readonly label: string) {}

  innerSize(): Promise<PhysicalSize> {
    return windowCall("inner_size", this.label);
  }
  outerSize(): Promise<PhysicalSize> {
    return windowCall("outer_size", this.label);
  }
  innerPosition(): Promise<PhysicalPosition> {
    return windowCall("inner_position", this.label);
  }
  outerPosition(): Promise<PhysicalPosition> {
    return windowCall("outer_position", this.label);
  }
  scaleFactor(): Promise<number> {
    return windowCall("scale_factor", this.label);
  }
  isMinimized(): Promise<boolean> {
    return windowCall("is_minimized", this.label);
  }
  isMaximized(): Promise<boolean> {
    return windowCall("is_maximized", this.label);
  }
  isFocused(): Promise<boolean> {
    return windowCall("is_focused", this.label);
  }
  isVisible(): Promise<boolean> {
    return windowCall("is_visible", this.label);
  }
  title(): Promise<string> {
    return windowCall("title", this.label);
  }
  setPosition(position: PhysicalPosition): Promise<void> {
    return windowCall("set_position", this.label, { x: Math.round(position.x), y: Math.round(position.y) });
  }
  setSize(size: PhysicalSize): Promise<void> {
    return windowCall("set_size", this.label, { width: Math.round(size.width), height: Math.round(size.height) });
  }
  setFocus(): Promise<void> {
    return windowCall("set_focus", this.label);
  }
  setIgnoreCursorEvents(ignore: boolean): Promise<void> {
    return windowCall("set_ignore_cursor_events", this.label, { ignore });
  }
  close(): Promise<void> {
    return windowCall("close", this.label);
  }

  /** The window's own events: "focus", "resized", "moved", "drag-drop". */
  private on<T>(kind: string, handler: (payload: T) => void): Promise<UnlistenFn> {
    return listen<{ label: string; data: T }>(`window:${kind}`, (event) => {
      if (event.payload && event.payload.label === this.label) handler(event.payload.data);
    });
  }
  onFocusChanged(handler: (focused: boolean) => void): Promise<UnlistenFn> {
    return this.on("focus", handler);
  }
  onResized(handler: (size: PhysicalSize) => void): Promise<UnlistenFn> {
    return this.on("resized", handler);
  }
  onMoved(handler: (position: PhysicalPosition) => void): Promise<UnlistenFn> {
    return this.on("moved", handler);
  }
  onDragDropEvent(handler: (payload: DragDropPayload) => void): Promise<UnlistenFn> {
    return this.on("drag-drop", handler);
  }
  /**
   * Runs `handler` when the user or the system asks the window to close,
   * then closes it. The shell closes the window anyway after two seconds.
   */
  onCloseRequested(handler: () => void | Promise<void>): Promise<UnlistenFn> {
    return this.on<null>("close-requested", () => {
      void Promise.resolve()
        .then(handler)
        .catch((error) => console.warn("Close handler failed.", error))
        .finally(() => void this.close());
    });
  }
}

function readCurrentLabel(): string {
  const label = typeof window !== "undefined" ? shellMarker()?.label : undefined;
  return label && label.length > 0 ? label : "main";
}

let current: AppWindow | null = null;

/** The window this page runs in. */
export function getCurrentWindow(): AppWindow {
  if (!current || current.label !== readCurrentLabel()) current = new AppWindow(readCurrentLabel());
  return current;
}

/** Every window of the program with its outer position and size. */
export async function getAllWindows(): Promise<WindowInfo[]> {
  return invoke<WindowInfo[]>("shell:window|get_all_windows");
}

/** The pointer's position on the screen. */
export function cursorPosition(): Promise<PhysicalPosition> {
  return invoke<PhysicalPosition>("shell:window|cursor_position");
}

/**
 * Creates a window showing a page of the program. Resolves when it exists;
 * rejects with the shell's error text. The events "window-created" and
 * "window-error" carry the same outcome to listeners.
 */
export function createWindow(label: string, options: WindowOptions): Promise<AppWindow> {
  return invoke<void>("shell:webview|create_webview_window", { label, options }).then(() => new AppWindow(label));
}
