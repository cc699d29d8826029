import { beforeEach, describe, expect, it, onTestFinished, vi } from "vitest";

vi.mock("../shell", async () => (await import("../test-support/test-native")).shellMock());
vi.mock("../editor", async (importOriginal) => (await import("../test-support/test-native")).editorMock(await importOriginal()));

import { el } from "../ui";
import { editorState } from "../editor/state";
import { isTabDirty, makeUntitledTab, type EditorTab } from "../editor/tab-record";
import { dialog } from "../shell";
import { keepEditorView, restoreEditorView, watchUserActivity } from "./editor-view";
import { saveTab, setDocumentFormat } from "./save";
import { renderTabBar } from "./tab-bar";
import { answer, callsOf, native, resetDocumentsTest } from "../test-support/test-native";
import { connectPanelsToDocuments } from "../app/wiring/panel-hooks";
import { connectDocumentsToEditor } from "./wiring";
import { editTabText } from "../test-support/test-edits";

function show(tab: EditorTab): EditorTab {
  editorState.openTabs.push(tab);
  editorState.activeTabId = tab.id;
  renderTabBar();
  return tab;
}

function fileTab(change: Partial<EditorTab> = {}): EditorTab {
  return show({ ...makeUntitledTab(crypto.randomUUID()), path: "/w/w.txt", text: "a\nb", savedText: "a", ...change });
}

const dot = (tab: EditorTab) =>
  el("tab-list").querySelector<HTMLElement>(`[data-tab-id="${tab.id}"] .dirty-dot`)?.dataset.visible;

beforeEach(() => {
  resetDocumentsTest();
  connectDocumentsToEditor();
  connectPanelsToDocuments();
  vi.clearAllMocks();
  answer("write_file_text", null);
  answer("file_fingerprint", { length: 4, modifiedMs: 1 });
  vi.spyOn(window, "alert").mockImplementation(() => undefined);
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});

describe("saveTab", () => {
  it("writes CR LF and the BOM and marks the tab clean", async () => {
    const tab = fileTab({ lineEnding: "\r\n", encoding: "utf-8-bom" });
    await saveTab();
    expect(callsOf("write_file_text")).toEqual([{ path: "/w/w.txt", contents: "\uFEFFa\r\nb" }]);
    expect(isTabDirty(tab)).toBe(false);
    expect(dot(tab)).toBe("false");
    expect(tab.diskFingerprint).toEqual({ length: 4, modifiedMs: 1 });
  });

  it("keeps keys typed during the write unsaved", async () => {
    const tab = fileTab();
    answer("write_file_text", async () => {
      editTabText(tab, `${tab.text}c`);
    });
    await saveTab();
    expect(tab.savedText).toBe("a\nb");
    expect(isTabDirty(tab)).toBe(true);
  });

  it("reports a failed write with the path and keeps the tab dirty", async () => {
    const tab = fileTab();
    answer("write_file_text", () => {
      throw "Parent folder does not exist.";
    });
    await saveTab();
    expect(window.alert).toHaveBeenCalledWith("Failed to save file.\n\n/w/w.txt\n\nParent folder does not exist.");
    expect(isTabDirty(tab)).toBe(true);
    expect(dot(tab)).toBe("true");
  });

  it("asks for a path for an untitled tab and follows the new name", async () => {
    const tab = show({ ...makeUntitledTab("u"), text: "x" });
    native.saveDialogAnswer = "/w/new.md";
    await saveTab();
    expect(dialog.save).toHaveBeenCalledWith({ defaultPath: "untitled.txt", filters: [{ name: "Text", extensions: ["txt", "md", "log"] }] });
    expect(tab.path).toBe("/w/new.md");
    expect(el("tab-list").querySelector(".tab-title")?.textContent).toBe("new.md");
    expect(isTabDirty(tab)).toBe(false);
  });

  it("writes nothing when the save-as dialog is cancelled", async () => {
    const tab = fileTab();
    await saveTab(true);
    expect(callsOf("write_file_text")).toHaveLength(0);
    expect(tab.path).toBe("/w/w.txt");
  });

  it("saves a tab that is not the active one after activating it", async () => {
    const first = fileTab({ path: "/w/first.txt" });
    fileTab({ path: "/w/second.txt" });
    await saveTab(false, first.id);
    expect(editorState.activeTabId).toBe(first.id);
    expect(callsOf("write_file_text")[0].path).toBe("/w/first.txt");
  });

  it("does nothing for the guide tab", async () => {
    show({ ...makeUntitledTab("g"), markdownGuide: { scrollTop: 0, sourceTabId: null } });
    await saveTab(true);
    expect(native.calls).toHaveLength(0);
  });
});

describe("setDocumentFormat", () => {
  it("marks the tab dirty for another format and clean again for its own", () => {
    const tab = fileTab({ text: "a", savedText: "a" });
    setDocumentFormat({ lineEnding: "\r\n" });
    expect(dot(tab)).toBe("true");
    expect(el("document-line-ending").textContent).toBe("CRLF");
    setDocumentFormat({ lineEnding: "\n", encoding: "utf-8-bom" });
    expect(el("document-encoding").textContent).toBe("UTF-8 BOM");
    setDocumentFormat({ encoding: "utf-8" });
    expect(dot(tab)).toBe("false");
    expect(tab.text).toBe("a");
  });
});

describe("restoreEditorView", () => {
  it("puts the view back, but not once a key was pressed since the save began", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame"] });
    onTestFinished(() => void vi.useRealTimers());
    watchUserActivity();
    const tab = fileTab({ text: "hello world", savedText: "hello world" });
    const editor = el<HTMLTextAreaElement>("editor");
    editor.value = tab.text;
    editor.setSelectionRange(3, 5);
    const kept = keepEditorView(tab);
    editor.setSelectionRange(0, 0);
    restoreEditorView(tab, kept);
    expect([editor.selectionStart, editor.selectionEnd]).toEqual([3, 5]);

    const later = keepEditorView(tab);
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "x" }));
    editor.setSelectionRange(8, 8);
    restoreEditorView(tab, later);
    // Past every later attempt of the first restore: 0 ms, two frames, 180 ms.
    await vi.advanceTimersByTimeAsync(200);
    await vi.advanceTimersToNextFrame();
    await vi.advanceTimersToNextFrame();
    expect([editor.selectionStart, editor.selectionEnd]).toEqual([8, 8]);
  });
});
