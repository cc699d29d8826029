// Test helper: a stand-in for the window shell whose commands the test
// answers, recording every call. Used through
//   vi.mock("../shell", async () => (await import("../test-support/test-native")).shellMock());
import { vi } from "vitest";
import { forgetChangedSpans } from "../documents/session-edits";
import { mountTestPage } from "./test-page";
import { editorState } from "../editor/state";
import type { EditorTab } from "../editor/tab-record";
import { editTabText } from "./test-edits";
import { documentsState } from "../documents/state";
import { APP_VERSION } from "../shell/product";
import type { AnswerParts } from "../shell/answer-text";

type Handler = (args: Record<string, unknown>) => unknown;

export const native = {
  handlers: new Map<string, Handler>(),
  calls: [] as Array<{ command: string; args: Record<string, unknown> }>,
  windowLabel: "main",
  windows: [{ label: "main" }] as Array<{ label: string; position?: { x: number; y: number }; size?: { width: number; height: number } }>,
  saveDialogAnswer: null as string | null,
  /** The answer of the next confirmation dialogs, and the folder dialog's. */
  confirmAnswer: true,
  openDialogAnswer: null as string | string[] | null,
  closed: [] as string[],
  /** What the current window reports about itself. */
  windowState: { minimized: false, maximized: false, focused: true, width: 1000, height: 720, x: 10, y: 20 },
  /** Handlers the page gave the current window's events, by event. */
  windowHandlers: new Map<string, (payload: unknown) => void>(),
  /** The pointer on the screen. */
  cursor: { x: 0, y: 0 },
  /** Windows the page created, by label, with the options it asked for. */
  created: new Map<string, Record<string, unknown>>(),
  /** Set to make the next window creations fail with this text. */
  createError: null as string | null,
};

/** A handle on a window the page made; its operations are recorded as calls. */
function windowHandle(label: string) {
  const call = (operation: string) =>
    vi.fn(async (args: Record<string, unknown> = {}) => void native.calls.push({ command: `window:${operation}`, args: { label, ...args } }));
  return {
    label,
    close: vi.fn(async () => void native.closed.push(label)),
    setIgnoreCursorEvents: call("set_ignore_cursor_events"),
    setPosition: call("set_position"),
  };
}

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
    outerSize: async () => ({ width: native.windowState.width, height: native.windowState.height }),
    scaleFactor: async () => 1,
    setFocus: vi.fn(async () => undefined),
  };
  return {
    APP_VERSION,
    invoke,
    hasNativeBridge: () => true,
    takeAnswerParts: vi.fn((_text: string): AnswerParts | null => null),
    listen: vi.fn(async () => () => undefined),
    emit: vi.fn(async () => undefined),
    emitTo: vi.fn(async () => undefined),
    getCurrentWindow: () => window,
    getAllWindows: vi.fn(async () => native.windows.map((info) => ({ position: { x: 0, y: 0 }, size: { width: 1, height: 1 }, ...info }))),
    cursorPosition: async () => ({ ...native.cursor }),
    createWindow: vi.fn(async (label: string, options: Record<string, unknown>) => {
      if (native.createError !== null) throw native.createError;
      native.created.set(label, options);
      return windowHandle(label);
    }),
    dialog: {
      save: vi.fn(async () => native.saveDialogAnswer),
      open: vi.fn(async () => native.openDialogAnswer),
      confirm: vi.fn(async () => native.confirmAnswer),
    },
  };
}

/** A fresh page, tab list, documents state and shell stand-in. */
export function resetDocumentsTest(): void {
  // A save the last test scheduled never runs into this one.
  if (documentsState.sessionSaveTimer !== null) clearTimeout(documentsState.sessionSaveTimer);
  forgetChangedSpans();
  mountTestPage();
  native.handlers.clear();
  native.calls = [];
  native.windowLabel = "main";
  native.windows = [{ label: "main" }];
  native.saveDialogAnswer = null;
  native.confirmAnswer = true;
  native.openDialogAnswer = null;
  native.closed = [];
  native.windowState = { minimized: false, maximized: false, focused: true, width: 1000, height: 720, x: 10, y: 20 };
  native.windowHandlers.clear();
  native.cursor = { x: 0, y: 0 };
  native.created = new Map();
  native.createError = null;
  editorState.isDetachedWindow = false;
  editorState.minimapVisible = true;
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
    sessionSaveWaiting: false,
    sessionBaseline: null,
    sessionRevisions: new Map(),
    sessionNeedsFullSave: false,
    sessionSaveFailures: 0,
    sessionSaveGaveWay: false,
    compareSummary: null,
    compareSession: null,
    compareViewOpen: false,
    minimapVisibleBeforeCompare: true,
    noDifferenceChange: null,
    externalChanges: { shown: null, waiting: [] },
    externalCheckRunning: false,
    dragPreviewWindow: null,
    dragPreviewWindowId: null,
  });
}

/**
 * The editor's surface with what this folder calls stubbed: nothing is
 * drawn, and the selection is `#editor`'s own; the rest is the real
 * surface. Used through
 *   vi.mock("../editor", async (importOriginal) => (await import("./test-native")).editorMock(await importOriginal()));
 */
export function editorMock(actual: object) {
  const editor = (): HTMLTextAreaElement => document.getElementById("editor") as HTMLTextAreaElement;
  return {
    ...actual,
    showTabInEditor: vi.fn((tab: { text: string }) => void (editor().value = tab.text)),
    parkActiveTabView: vi.fn(),
    discardTabEditorState: vi.fn(),
    hasReusableTabView: vi.fn(() => false),
    commitEditorToTab: vi.fn(),
    scheduleRender: vi.fn(),
    scheduleWrapMetricsRender: vi.fn(),
    getHorizontalScroll: vi.fn(() => 0),
    setHorizontalScroll: vi.fn(),
    syncLineNumberScroll: vi.fn(),
    syncEditorScroll: vi.fn(),
    rememberEditorFocus: vi.fn(),
    restoreEditorFocus: vi.fn(),
    getEditorSelection: vi.fn(() => ({ start: editor().selectionStart, end: editor().selectionEnd })),
    setDocumentSelection: vi.fn((start: number, end: number, direction?: "forward" | "backward" | "none") => editor().setSelectionRange(start, end, direction)),
    writeTabSelection: vi.fn((tab: { selectionStart: number; selectionEnd: number }, start: number, end: number) => {
      Object.assign(tab, { selectionStart: start, selectionEnd: end });
    }),
    captureTabViewState: vi.fn(() => {
      const tab = editorState.openTabs.find((candidate) => candidate.id === editorState.activeTabId);
      if (!tab || tab.markdownGuide) return;
      Object.assign(tab, { scrollTop: editor().scrollTop, scrollLeft: 0, selectionStart: editor().selectionStart, selectionEnd: editor().selectionEnd });
    }),
    // The editor's one writer of a tab's text: the text and the caret at 0, #editor for the active tab.
    replaceTabText: vi.fn((tab: EditorTab, text: string) => {
      Object.assign(tab, { selectionStart: 0, selectionEnd: 0 });
      editTabText(tab, text);
      if (tab.id === editorState.activeTabId) editor().value = text;
    }),
    documentText: vi.fn(() => editor().value),
    applyMinimapVisibility: vi.fn(),
    layoutMinimap: vi.fn(),
    buildMinimapRows: vi.fn(),
    // What the status bar draws for the active tab.
    renderLineNumbers: vi.fn(),
    renderCurrentLineHighlight: vi.fn(),
    renderDocument: vi.fn(),
    updateLineNumberMarks: vi.fn(),
  };
}
