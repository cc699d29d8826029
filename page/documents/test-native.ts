// Test helper: a stand-in for the window shell whose commands the test
// answers, recording every call. Used through
//   vi.mock("../shell", async () => (await import("./test-native")).shellMock());
import { vi } from "vitest";
import { mountTestPage } from "../editor/test-page";
import { editorState } from "../editor/state";
import { documentsState } from "./state";

type Handler = (args: Record<string, unknown>) => unknown;

export const native = {
  handlers: new Map<string, Handler>(),
  calls: [] as Array<{ command: string; args: Record<string, unknown> }>,
  windowLabel: "main",
  windows: [{ label: "main" }] as Array<{ label: string }>,
  saveDialogAnswer: null as string | null,
  closed: [] as string[],
  /** What the current window reports about itself. */
  windowState: { minimized: false, maximized: false, focused: true, width: 1000, height: 720, x: 10, y: 20 },
  /** Handlers the page gave the current window's events, by event. */
  windowHandlers: new Map<string, (payload: unknown) => void>(),
};

export function answer(command: string, handler: Handler | unknown): void {
  native.handlers.set(command, typeof handler === "function" ? (handler as Handler) : () => handler);
}

export function callsOf(command: string): Array<Record<string, unknown>> {
  return native.calls.filter((call) => call.command === command).map((call) => call.args);
}

export async function invoke(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
  native.calls.push({ command, args: JSON.parse(JSON.stringify(args)) });
  const handler = native.handlers.get(command);
  if (!handler) throw `Command ${command} not found`;
  return handler(args);
}

function subscriber(event: string) {
  return vi.fn(async (handler: (payload: unknown) => void) => {
    native.windowHandlers.set(event, handler);
    return () => native.windowHandlers.delete(event);
  });
}

export function shellMock() {
  const window = {
    get label() {
      return native.windowLabel;
    },
    close: vi.fn(async () => void native.closed.push(native.windowLabel)),
    isMinimized: async () => native.windowState.minimized,
    isMaximized: async () => native.windowState.maximized,
    isFocused: async () => native.windowState.focused,
    innerSize: async () => ({ width: native.windowState.width, height: native.windowState.height }),
    outerPosition: async () => ({ x: native.windowState.x, y: native.windowState.y }),
    onDragDropEvent: subscriber("drag-drop"),
    onCloseRequested: subscriber("close-requested"),
    onResized: subscriber("resized"),
    onMoved: subscriber("moved"),
    onFocusChanged: subscriber("focus"),
  };
  return {
    invoke,
    hasNativeBridge: () => true,
    listen: vi.fn(async () => () => undefined),
    emit: vi.fn(async () => undefined),
    emitTo: vi.fn(async () => undefined),
    getCurrentWindow: () => window,
    getAllWindows: async () => native.windows.map((info) => ({ ...info, position: { x: 0, y: 0 }, size: { width: 1, height: 1 } })),
    dialog: {
      save: vi.fn(async () => native.saveDialogAnswer),
      open: vi.fn(async () => null),
    },
  };
}

/** A fresh page, tab list, documents state and shell stand-in. */
export function resetDocumentsTest(): void {
  mountTestPage();
  native.handlers.clear();
  native.calls = [];
  native.windowLabel = "main";
  native.windows = [{ label: "main" }];
  native.saveDialogAnswer = null;
  native.closed = [];
  native.windowState = { minimized: false, maximized: false, focused: true, width: 1000, height: 720, x: 10, y: 20 };
  native.windowHandlers.clear();
  editorState.isDetachedWindow = false;
  Object.assign(documentsState, {
    rememberedFingerprints: new Map(),
    largeFilePromptResolve: null,
    pendingActiveTabId: null,
    pendingTabSwitchFrame: null,
    tabContextMenuTabId: null,
    tabDrag: null,
    suppressTabClick: false,
    sessionReady: false,
    sessionSaveTimer: null,
    sessionSaveChain: Promise.resolve(),
    sessionBaseline: null,
    sessionNeedsFullSave: false,
  });
}

/**
 * The editor's view and editing core reduced to what this folder calls:
 * nothing is drawn, and the selection is `#editor`'s own. A full stand-in
 * (no original loaded), since the editor modules import this folder back.
 * Used through
 *   vi.mock("../editor/pending", async () => (await import("./test-native")).pendingMock());
 */
export function pendingMock() {
  const editor = (): HTMLTextAreaElement => document.getElementById("editor") as HTMLTextAreaElement;
  return {
    showTabInEditor: vi.fn(),
    parkActiveTabView: vi.fn(),
    discardTabEditorState: vi.fn(),
    hasReusableTabView: vi.fn(() => false),
    commitEditorToTab: vi.fn(),
    scheduleRender: vi.fn(),
    scheduleWrapMetricsRender: vi.fn(),
    updateMarkdownPreview: vi.fn(),
    ensureMarkdownView: vi.fn(),
    updateStatusBar: vi.fn(),
    dropDiagnostics: vi.fn(),
    clearSearchMatches: vi.fn(),
    syncInputLineEditor: vi.fn(),
    getHorizontalScroll: vi.fn(() => 0),
    setHorizontalScroll: vi.fn(),
    syncLineNumberScroll: vi.fn(),
    syncEditorScroll: vi.fn(),
    rememberEditorFocus: vi.fn(),
    restoreEditorFocus: vi.fn(),
    getEditorSelection: vi.fn(() => ({ start: editor().selectionStart, end: editor().selectionEnd })),
  };
}
