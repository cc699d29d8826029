import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell", async () => (await import("../test-support/test-native")).shellMock());
vi.mock("../editor", async (importOriginal) => (await import("../test-support/test-native")).editorMock(await importOriginal()));

import { discardTabEditorState, showTabInEditor } from "../editor";
import { editorState } from "../editor/state";
import { makeUntitledTab, type EditorTab } from "../editor/tab-record";
import { closeEmptyWindow, closeTab, closeTabsUnderPath } from "./close";
import { lspState } from "../lsp/state";
import { documentsState } from "./state";
import { native, resetDocumentsTest } from "../test-support/test-native";
import { connectPanelsToDocuments } from "../app/wiring/panel-hooks";
import { connectDocumentsToEditor } from "./wiring";

function tabs(...paths: Array<string | null>): EditorTab[] {
  editorState.openTabs = paths.map((path, index) => ({ ...makeUntitledTab(`t${index}`), path }));
  editorState.activeTabId = editorState.openTabs[0]?.id ?? null;
  return editorState.openTabs;
}

beforeEach(() => {
  resetDocumentsTest();
  connectDocumentsToEditor();
  connectPanelsToDocuments();
  vi.clearAllMocks();
});

describe("closeTab", () => {
  it("asks before closing a dirty tab and keeps it on no", async () => {
    const [tab] = tabs("/w/w.txt");
    tab.text = "changed";
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(false);
    await closeTab(tab.id);
    expect(confirm).toHaveBeenCalledWith("w.txt has unsaved changes. Close it?");
    expect(editorState.openTabs).toHaveLength(1);
  });

  it.each([
    ["the active first tab", 0, "t1"],
    ["the active third tab", 2, "t1"],
  ])("activates the left neighbour after closing %s", async (_case, index, nextId) => {
    const closed = tabs("/a", "/b", "/c")[index];
    editorState.activeTabId = closed.id;
    await closeTab(closed.id);
    expect(editorState.activeTabId).toBe(nextId);
    expect(showTabInEditor).toHaveBeenCalledWith(expect.objectContaining({ id: nextId }));
    expect(discardTabEditorState).toHaveBeenCalledWith([closed]);
    expect(documentsState.sessionNeedsFullSave).toBe(true);
  });

  it("forgets the language servers' findings of the closed tab only", async () => {
    const [closed, kept] = tabs("/a", "/b");
    lspState.diagnosticsByTab.set(closed.id, []);
    lspState.diagnosticsByTab.set(kept.id, []);
    await closeTab(closed.id);
    expect([...lspState.diagnosticsByTab.keys()]).toEqual([kept.id]);
    lspState.diagnosticsByTab.clear();
  });

  it("leaves the main window open and empty after its last tab", async () => {
    native.windows = [{ label: "main" }, { label: "detached-1" }];
    const [tab] = tabs("/a");
    await closeTab(tab.id);
    expect(editorState.activeTabId).toBeNull();
    expect(native.closed).toEqual([]);
  });
});

describe("closeEmptyWindow", () => {
  it.each([
    ["a detached window beside the main one", "detached-1", [{ label: "main" }, { label: "detached-1" }], ["detached-1"]],
    ["a detached window beside a preview window only", "detached-1", [{ label: "detached-1" }, { label: "tab-preview-2" }], []],
    ["the main window beside a detached one", "main", [{ label: "main" }, { label: "detached-1" }], []],
  ])("%s", async (_case, label, windows, closed) => {
    tabs();
    native.windowLabel = label;
    native.windows = windows;
    await closeEmptyWindow();
    expect(native.closed).toEqual(closed);
  });
});

describe("closeTabsUnderPath", () => {
  it("removes the tabs at and below the path, exactly as named, without asking", () => {
    const all = tabs("/w/src/a.ts", "/w/src", "/w/srcs/b.ts", "/w/Src/c.ts", null, "/w/src/deep/d.ts");
    all[0].text = "unsaved";
    const confirm = vi.spyOn(window, "confirm");
    closeTabsUnderPath("/w/src");
    expect(confirm).not.toHaveBeenCalled();
    expect(editorState.openTabs.map((tab) => tab.path)).toEqual(["/w/srcs/b.ts", "/w/Src/c.ts", null]);
    expect(editorState.activeTabId).toBe("t2");
  });
});
