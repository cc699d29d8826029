import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell", async () => (await import("../test-support/test-native")).shellMock());
vi.mock("../editor", async (importOriginal) => (await import("../test-support/test-native")).editorMock(await importOriginal()));

import { editorState } from "../editor/state";
import { makeUntitledTab, type EditorTab } from "../editor/tab-record";
import { createWindow, emit, emitTo, listen } from "../shell";
import { handleTabClaim } from "./ownership-wiring";
import { documentsState } from "./state";
import {
  closeDragPreviewWindow,
  dropTabOutside,
  listenTabTransfer,
  moveTabToWindow,
  receiveTransferredTab,
  restoreDetachedTab,
  showDragPreviewWindow,
} from "./tab-transfer";
import { native, resetDocumentsTest } from "../test-support/test-native";
import { connectPanelsToDocuments } from "../app/wiring/panel-hooks";
import { connectDocumentsToEditor } from "./wiring";
import { buildTabTransfer, makeTabClaim, MOVE_CONFIRM_TIMEOUT_MS } from "./transfer";

function fileTab(id: string, path: string | null, text: string): EditorTab {
  return { ...makeUntitledTab(id), path, title: path ?? "Untitled", text };
}

function show(...tabs: EditorTab[]): void {
  editorState.openTabs = tabs;
  editorState.activeTabId = tabs[0].id;
}

const ids = () => editorState.openTabs.map((tab) => tab.id);
const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

/** The other window takes what it is sent and claims it, as a receiving page does. */
function otherWindowClaims(label: string): void {
  vi.mocked(emitTo).mockImplementation(async (target, _event, payload) => {
    const { tab } = payload as { tab: EditorTab };
    if (target === label) queueMicrotask(() => handleTabClaim(makeTabClaim(label, { ...tab, id: "new-id" }, tab.id)));
  });
}

beforeEach(() => {
  resetDocumentsTest();
  connectDocumentsToEditor();
  connectPanelsToDocuments();
  localStorage.clear();
  vi.clearAllMocks();
  vi.mocked(emitTo).mockImplementation(async () => undefined);
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("moving a tab to another window", () => {
  it("sends the tab with its view state and lets it go when the receiver claims it", async () => {
    show(fileTab("t1", "/w/a.txt", "unsaved"), fileTab("t2", "/w/b.txt", "b"));
    otherWindowClaims("detached-b");
    expect(await moveTabToWindow("t1", "detached-b")).toBe("moved");
    expect(ids()).toEqual(["t2"]);
    expect(emitTo).toHaveBeenCalledWith("detached-b", "receive-detached-tab", {
      tab: expect.objectContaining({ id: "t1", text: "unsaved" }),
      targetLabel: "detached-b",
      sourceLabel: "main",
    });
  });

  it.each([
    [true, ["t2"]],
    [false, ["t1", "t2"]],
  ])("text typed after the tab was sent: the copy goes only when the person agrees (%s)", async (agrees, left) => {
    show(fileTab("t1", "/w/a.txt", "sent"), fileTab("t2", "/w/b.txt", "b"));
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(agrees);
    vi.mocked(emitTo).mockImplementation(async (target, _event, payload) => {
      const { tab } = payload as { tab: EditorTab };
      if (target !== "detached-b") return;
      editorState.openTabs[0]!.text = "sent and typed";
      queueMicrotask(() => handleTabClaim(makeTabClaim("detached-b", { ...tab, id: "new-id" }, tab.id)));
    });
    expect(await moveTabToWindow("t1", "detached-b")).toBe("moved");
    expect(confirm).toHaveBeenCalledOnce();
    expect(ids()).toEqual(left);
  });

  it("keeps the tab when no claim comes in time, and a drop then opens no second copy", async () => {
    vi.useFakeTimers();
    show(fileTab("t1", "/w/a.txt", "unsaved"), fileTab("t2", "/w/b.txt", "b"));
    native.windows = [{ label: "main" }, { label: "detached-b", position: { x: 0, y: 0 }, size: { width: 500, height: 500 } }];
    native.cursor = { x: 100, y: 100 };
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const dropped = dropTabOutside("t1");
    await vi.advanceTimersByTimeAsync(MOVE_CONFIRM_TIMEOUT_MS + 10);
    await dropped;
    expect(ids()).toEqual(["t1", "t2"]);
    expect(createWindow).not.toHaveBeenCalled();
    expect(warn).toHaveBeenCalledWith("detached-b did not take the tab; it stays here.");
  });

  it.each([
    ["a send that fails", "t1", true],
    ["the built-in guide", "guide", false],
  ])("refuses %s and keeps the tab", async (_case, tabId, sends) => {
    const guide = { ...fileTab("guide", null, "guide text"), markdownGuide: { scrollTop: 0, sourceTabId: null } } as EditorTab;
    show(fileTab("t1", "/w/a.txt", "unsaved"), guide);
    vi.mocked(emitTo).mockRejectedValue("the bus is gone");
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    expect(await moveTabToWindow(tabId, "detached-b")).toBe("failed");
    expect(ids()).toEqual(["t1", "guide"]);
    expect(emitTo).toHaveBeenCalledTimes(sends ? 1 : 0);
    if (sends) expect(warn).toHaveBeenCalledWith("Failed to move tab to another window.", "the bus is gone");
  });
});

describe("detaching a tab into a new window", () => {
  it("opens a window at the pointer that finds the tab in storage", async () => {
    show(fileTab("t1", "/w/a.txt", "unsaved"), fileTab("t2", "/w/b.txt", "b"));
    native.cursor = { x: 300, y: 200 };
    const dropped = dropTabOutside("t1");
    await vi.waitFor(() => expect(native.created.size).toBe(1));
    const [[label, options]] = [...native.created];
    const id = label.replace("detached-", "");
    expect(options).toMatchObject({ url: `/?detachedTab=${encodeURIComponent(id)}`, x: 300, y: 200, width: 1000, height: 720, focus: true });
    expect(JSON.parse(localStorage.getItem(`editor.detachedTab.${id}`)!).tab).toMatchObject({ id: "t1", text: "unsaved" });
    handleTabClaim(makeTabClaim(label, fileTab("t1", "/w/a.txt", "unsaved"), "t1"));
    await dropped;
    expect(ids()).toEqual(["t2"]);
  });

  it("keeps the tab and removes the stored hand-over when the window cannot be made", async () => {
    show(fileTab("t1", "/w/a.txt", "unsaved"));
    native.createError = "no display";
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    await dropTabOutside("t1");
    expect(ids()).toEqual(["t1"]);
    expect(Object.keys(localStorage)).toEqual([]);
    expect(error).toHaveBeenCalledWith("Failed to detach tab.", "no display");
  });

  it("hands the tab over the event bus when storage cannot hold it", async () => {
    const handlers = new Map<string, (event: { payload: unknown }) => void>();
    vi.mocked(listen).mockImplementation(async (event, handler) => {
      handlers.set(event, handler as never);
      return () => undefined;
    });
    await listenTabTransfer();
    show(fileTab("t1", "/w/a.txt", "unsaved"), fileTab("t2", "/w/b.txt", "b"));
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    const dropped = dropTabOutside("t1");
    await vi.waitFor(() => expect(native.created.size).toBe(1));
    const [label] = native.created.keys();
    expect(Object.keys(localStorage)).toEqual([]);
    // The new window finds nothing stored and asks for its tab.
    handlers.get("detached-tab-request")!({ payload: { label } });
    expect(emitTo).toHaveBeenCalledWith(label, "receive-detached-tab", expect.objectContaining({ targetLabel: label, tab: expect.objectContaining({ text: "unsaved" }) }));
    handleTabClaim(makeTabClaim(label, fileTab("t1", "/w/a.txt", "unsaved"), "t1"));
    await dropped;
    expect(ids()).toEqual(["t2"]);
  });

  it("a new window whose hand-over cannot be read starts with one untitled tab", () => {
    window.history.replaceState(null, "", "/?detachedTab=42-x");
    localStorage.setItem("editor.detachedTab.42-x", "{not json");
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    restoreDetachedTab();
    expect(editorState.openTabs).toHaveLength(1);
    expect(editorState.openTabs[0]).toMatchObject({ path: null, text: "" });
    expect(localStorage.getItem("editor.detachedTab.42-x")).toBeNull();
    expect(error).toHaveBeenCalledWith("Failed to read detached tab payload.");
    window.history.replaceState(null, "", "/");
  });
});

describe("receiving a tab", () => {
  it("appends it under a new id when its id is taken here, and claims it for its old id", () => {
    show(fileTab("t1", "/w/mine.txt", "mine"));
    receiveTransferredTab(buildTabTransfer(fileTab("t1", "/w/theirs.txt", "theirs"), "main", "detached-b"));
    expect(editorState.openTabs.map((tab) => tab.text)).toEqual(["mine", "theirs"]);
    expect(editorState.activeTabId).toBe(editorState.openTabs[1].id);
    expect(editorState.openTabs[1].id).not.toBe("t1");
    expect(emit).toHaveBeenCalledWith("tab-claimed", expect.objectContaining({ ownerLabel: "main", tabId: editorState.openTabs[1].id, sourceTabId: "t1" }));
  });
});

describe("the preview window that follows the pointer", () => {
  it("is made once per drag, and one finished after the drag ended closes itself", async () => {
    const tab = fileTab("t1", "/w/a & b.txt", "x");
    show(tab);
    documentsState.tabDrag = { id: "t1", pointerId: 1, startX: 0, startY: 0, offsetX: 30, offsetY: 12, targetId: null, after: false, moved: true };
    let finish: () => void = () => undefined;
    vi.mocked(createWindow).mockImplementationOnce(
      (label) =>
        new Promise((resolve) => {
          finish = () => resolve({ label, close: vi.fn(async () => void native.closed.push(label)) } as never);
        }),
    );
    showDragPreviewWindow(tab);
    showDragPreviewWindow(tab);
    expect(createWindow).toHaveBeenCalledTimes(1);
    const [label, options] = vi.mocked(createWindow).mock.calls[0];
    expect(label).toMatch(/^tab-preview-/);
    expect(options).toMatchObject({ width: 240, height: 44, alwaysOnTop: true, focus: false, decorations: false });
    expect(new URLSearchParams(options.url.split("?")[1]).get("title")).toBe("a & b.txt");
    closeDragPreviewWindow();
    finish();
    await flush();
    expect(native.closed).toEqual([label]);
    expect(documentsState.dragPreviewWindow).toBeNull();
  });
});
