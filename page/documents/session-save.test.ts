import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell", async () => (await import("./test-native")).shellMock());
vi.mock("../editor", async () => (await import("./test-native")).editorMock());

import { editorState } from "../editor/state";
import { makeUntitledTab, type EditorTab } from "../editor/tab-record";
import { closeTab } from "./close";
import { toSavedTabState, toSavedTabViewState } from "./saved-tabs";
import { flushSessionSave, runSessionSave, scheduleSessionSave } from "./session-save";
import { documentsState } from "./state";
import { reorderTab } from "./tab-drag";
import { answer, callsOf, native, resetDocumentsTest } from "./test-native";
import { connectExplorerToDocuments } from "../explorer/wiring";
import { connectDocumentsToEditor } from "./wiring";

function fileTab(id: string, text = "abc"): EditorTab {
  return { ...makeUntitledTab(id), path: `/w/${id}.txt`, text, savedText: text };
}

function openSession(...tabs: EditorTab[]): void {
  editorState.openTabs = tabs;
  editorState.activeTabId = tabs[0]?.id ?? null;
  documentsState.sessionBaseline = tabs.map(toSavedTabState);
  documentsState.sessionReady = true;
}

const fullSaves = () => callsOf("save_open_file_session");
const viewSaves = () => callsOf("save_open_file_session_view_state");

beforeEach(() => {
  resetDocumentsTest();
  connectDocumentsToEditor();
  connectExplorerToDocuments();
  vi.useFakeTimers();
  answer("save_open_file_session", null);
  answer("save_open_file_session_view_state", null);
});

afterEach(() => vi.useRealTimers());

describe("scheduleSessionSave", () => {
  it("saves once, 250 ms after the last of ten edits, with only the changed tab", async () => {
    const a = fileTab("a");
    openSession(a, fileTab("b"));
    for (let i = 0; i < 10; i += 1) {
      if (i > 0) await vi.advanceTimersByTimeAsync(20);
      a.text += "x";
      scheduleSessionSave();
    }
    await vi.advanceTimersByTimeAsync(249);
    expect(native.calls).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(fullSaves()).toHaveLength(1);
    expect(fullSaves()[0]).toMatchObject({ paths: ["/w/a.txt", "/w/b.txt"], activePath: "/w/a.txt", tabOrder: ["a", "b"], activeTabId: "a" });
    expect((fullSaves()[0].tabs as EditorTab[]).map((tab) => tab.text)).toEqual(["abcxxxxxxxxxx"]);
  });

  it("sends only the view state after a caret move", async () => {
    const a = fileTab("a");
    openSession(a);
    a.selectionStart = 2;
    await runSessionSave();
    expect(fullSaves()).toHaveLength(0);
    expect(viewSaves()).toEqual([{ activePath: "/w/a.txt", tabs: [expect.objectContaining({ id: "a" })], activeTabId: "a" }]);
    expect(document.querySelector<HTMLElement>(".editor-area")?.dataset.sessionSaveMode).toBe("view");
  });

  it("saves a reorder in full without any tab text", async () => {
    openSession(fileTab("a"), fileTab("b"));
    reorderTab("b", "a", false);
    await runSessionSave();
    expect(fullSaves()[0]).toMatchObject({ tabs: [], tabOrder: ["b", "a"] });
  });

  it("saves in full after a tab is closed", async () => {
    openSession(fileTab("a"), fileTab("b"));
    await closeTab("b");
    await runSessionSave();
    expect(fullSaves()[0]).toMatchObject({ tabs: [], tabOrder: ["a"] });
  });

  it("does nothing before the initial load or in a detached window", async () => {
    openSession(fileTab("a"));
    documentsState.sessionReady = false;
    scheduleSessionSave();
    await vi.advanceTimersByTimeAsync(300);
    documentsState.sessionReady = true;
    editorState.isDetachedWindow = true;
    scheduleSessionSave();
    await runSessionSave();
    await vi.advanceTimersByTimeAsync(300);
    expect(native.calls).toHaveLength(0);
  });

  it("names the tab the guide was opened from as active", async () => {
    const a = fileTab("a");
    const guide = { ...makeUntitledTab("g"), markdownGuide: { scrollTop: 0, sourceTabId: "a" } };
    openSession(a, fileTab("b"));
    editorState.openTabs = [a, guide, editorState.openTabs[1]];
    editorState.activeTabId = "g";
    await runSessionSave();
    expect(viewSaves()[0]).toMatchObject({ activeTabId: "a", activePath: "/w/a.txt" });
  });
});

describe("the scroll and selection of tabs a full save leaves out", () => {
  it.each([
    ["the caret of a tab left out moved", (_a: EditorTab, b: EditorTab) => void (b.selectionStart = b.selectionEnd = 2), 1],
    ["a tab left out was scrolled", (_a: EditorTab, b: EditorTab) => void (b.scrollTop = 300), 1],
    ["only the sent tab moved", (a: EditorTab) => void (a.selectionStart = a.selectionEnd = 1), 0],
  ])("follow in a view-state save when %s", async (_case, move, followUps) => {
    const a = fileTab("a");
    const b = fileTab("b");
    openSession(a, b);
    move(a, b);
    a.text = "typed";
    await runSessionSave();
    expect((fullSaves()[0].tabs as EditorTab[]).map((tab) => tab.id)).toEqual(["a"]);
    expect(viewSaves()).toHaveLength(followUps);
    if (followUps) expect(viewSaves()[0].tabs).toEqual([expect.objectContaining({ id: "a" }), toSavedTabViewState(b)]);
    // The store holds it now: the next change sends no view state again.
    a.text = "typed again";
    await runSessionSave();
    expect(viewSaves()).toHaveLength(followUps);
  });

  it("are sent again after their view-state save failed", async () => {
    const a = fileTab("a");
    const b = fileTab("b");
    openSession(a, b);
    b.scrollTop = 300;
    a.text = "typed";
    answer("save_open_file_session_view_state", () => {
      throw "disk full";
    });
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    await runSessionSave();
    answer("save_open_file_session_view_state", null);
    a.text = "typed again";
    await runSessionSave();
    expect(fullSaves()).toHaveLength(2);
    expect(viewSaves().map((save) => (save.tabs as Array<{ scrollTop: number }>)[1].scrollTop)).toEqual([300, 300]);
  });

  it("leave no view-state save behind a switch that sent one already", async () => {
    const a = fileTab("a");
    const b = fileTab("b");
    openSession(a, b);
    b.scrollTop = 300;
    await runSessionSave();
    a.text = "typed";
    await runSessionSave();
    expect(viewSaves()).toHaveLength(1);
    expect(fullSaves()).toHaveLength(1);
  });
});

describe("after a failure", () => {
  it("sends every tab once a full save failed", async () => {
    const a = fileTab("a");
    openSession(a, fileTab("b"));
    answer("save_open_file_session", () => {
      throw "A tab in tabOrder has no stored content.";
    });
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    a.text = "changed";
    await runSessionSave();
    answer("save_open_file_session", null);
    await runSessionSave();
    expect(fullSaves().map((save) => (save.tabs as EditorTab[]).map((tab) => tab.id))).toEqual([["a"], ["a", "b"]]);
  });

  it("saves in full once a view-state save failed", async () => {
    const a = fileTab("a");
    openSession(a);
    answer("save_open_file_session_view_state", () => {
      throw "no manifest";
    });
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    a.selectionStart = 1;
    await runSessionSave();
    await runSessionSave();
    expect(viewSaves()).toHaveLength(1);
    expect(fullSaves()).toHaveLength(1);
  });

  it("sends a lone surrogate as U+FFFD", async () => {
    openSession(fileTab("a", "x\uD800"));
    documentsState.sessionBaseline = null;
    await runSessionSave();
    expect((fullSaves()[0].tabs as EditorTab[])[0].text).toBe("x\uFFFD");
  });
});

describe("flushSessionSave", () => {
  it("saves at once what waits for the debounce", async () => {
    const a = fileTab("a");
    openSession(a);
    a.text = "last keys";
    scheduleSessionSave();
    await flushSessionSave();
    expect(fullSaves()).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(500);
    expect(fullSaves()).toHaveLength(1);
  });

  it("gives up waiting after its time limit", async () => {
    openSession(fileTab("a"));
    answer("save_open_file_session_view_state", () => new Promise(() => undefined));
    const flushed = flushSessionSave(100);
    await vi.advanceTimersByTimeAsync(100);
    await expect(flushed).resolves.toBeUndefined();
  });
});
