import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell", async () => (await import("../test-support/test-native")).shellMock());
vi.mock("../editor", async (importOriginal) => (await import("../test-support/test-native")).editorMock(await importOriginal()));

import { el } from "../ui";
import { applyMinimapVisibility, buildMinimapRows, replaceTabText } from "../editor";
import { editorState } from "../editor/state";
import { makeUntitledTab, type EditorTab } from "../editor/tab-record";
import type { ExternalChange } from "./compare";
import { acceptCompareSide, closeCompareView, compareWithPath, dismissNoDifferenceModal, openCompareView } from "./compare-view";
import { fingerprintKey } from "./paths";
import { documentsState } from "./state";
import { answer, resetDocumentsTest } from "../test-support/test-native";
import { connectPanelsToDocuments } from "../app/wiring/panel-hooks";
import { connectDocumentsToEditor } from "./wiring";

function fileTab(id: string, path: string, text: string): EditorTab {
  return { ...makeUntitledTab(id), path, title: path.split("/").pop()!, text, savedText: text };
}

function show(...tabs: EditorTab[]): void {
  editorState.openTabs = tabs;
  editorState.activeTabId = tabs[0].id;
  el<HTMLTextAreaElement>("editor").value = tabs[0].text;
}

function change(tab: EditorTab, diskText: string): ExternalChange {
  return { tabId: tab.id, path: tab.path!, diskText, lineEnding: "\r\n", fingerprint: { length: 9, modifiedMs: 42 } };
}

const paneLines = (side: "left" | "right") =>
  [...el(`diff-${side}-code`).querySelectorAll(".diff-line")].map((line) => [
    line.className,
    line.querySelector(".diff-line-number")!.textContent,
    line.querySelector("code.diff-line-text")!.textContent,
  ]);

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

beforeEach(() => {
  resetDocumentsTest();
  connectDocumentsToEditor();
  connectPanelsToDocuments();
  vi.clearAllMocks();
});

afterEach(() => vi.restoreAllMocks());

describe("the compare view", () => {
  it("shows both texts line by line as text, in place of the editor, and puts the editor back on close", () => {
    const tab = fileTab("t1", "/w/a.html", "one\n<b>two</b>\nthree");
    show(tab);
    openCompareView(tab, "one\nTWO\nthree\nfour", "/w/b.html");
    expect(paneLines("left")).toEqual([
      ["diff-line diff-equal", "1", "one"],
      ["diff-line diff-change", "2", "<b>two</b>"],
      ["diff-line diff-equal", "3", "three"],
      ["diff-line diff-empty", "", "\u00a0"],
    ]);
    expect(paneLines("right").map(([kind, number]) => `${kind}:${number}`)).toEqual([
      "diff-line diff-equal:1",
      "diff-line diff-change:2",
      "diff-line diff-equal:3",
      "diff-line diff-insert:4",
    ]);
    expect(el("diff-left-code").querySelector("b")).toBeNull();
    expect(el("diff-summary").textContent).toBe("Added 1 / Removed 0 / Changed 1");
    expect([el("diff-left-title").textContent, el("diff-right-title").textContent]).toEqual(["/w/a.html", "/w/b.html"]);
    expect(el("diff-area").hidden).toBe(false);
    for (const selector of [".workspace-shell", ".editor-workspace"]) {
      expect(document.querySelector<HTMLElement>(selector)!.dataset.diffActive).toBe("true");
    }
    expect(el("diff-button").dataset.active).toBe("true");
    expect(editorState.minimapVisible).toBe(false);

    vi.mocked(applyMinimapVisibility).mockClear();
    closeCompareView(false);
    expect(el("diff-area").hidden).toBe(true);
    expect(document.querySelector<HTMLElement>(".workspace-shell")!.dataset.diffActive).toBe("false");
    expect(el("diff-button").dataset.active).toBe("false");
    expect(editorState.minimapVisible).toBe(true);
    expect(applyMinimapVisibility).toHaveBeenCalled();
    expect(buildMinimapRows).toHaveBeenCalledWith(tab.text);
    expect(document.activeElement).toBe(el("editor"));
  });

  it("says there is no difference instead of opening, and offers a reviewed change again once dismissed", async () => {
    const tab = fileTab("t1", "/w/a.txt", "same");
    show(tab);
    openCompareView(tab, "same", "/w/a.txt (external changes)", change(tab, "same"));
    expect(el("diff-no-difference-modal").hidden).toBe(false);
    expect(el("diff-no-difference-message").textContent).toBe("No differences");
    expect(el("diff-area").hidden).toBe(true);
    await flush();
    expect(el("external-change-modal").hidden).toBe(true);

    dismissNoDifferenceModal();
    await flush();
    expect(el("diff-no-difference-modal").hidden).toBe(true);
    expect(el("external-change-modal").hidden).toBe(false);
    expect(el("external-change-path").textContent).toBe("/w/a.txt");
  });

  it("taking the disk side of a reviewed change activates its tab, replaces the text as one undo step and settles the change", async () => {
    const other = fileTab("t0", "/w/other.txt", "other");
    const tab = fileTab("t1", "/w/a.txt", "mine\n");
    show(other, tab);
    openCompareView(tab, "theirs\n", "/w/a.txt (external changes)", change(tab, "theirs\n"));
    acceptCompareSide("right");
    expect(editorState.activeTabId).toBe("t1");
    expect(tab).toMatchObject({ text: "theirs\n", savedText: "theirs\n", lineEnding: "\r\n", savedLineEnding: "\r\n" });
    expect(replaceTabText).toHaveBeenCalledExactlyOnceWith(tab, "theirs\n", "compare");
    expect(documentsState.rememberedFingerprints.get(fingerprintKey("/w/a.txt"))).toEqual({ length: 9, modifiedMs: 42 });
    expect(el("diff-area").hidden).toBe(true);
    await flush();
    expect(el("external-change-modal").hidden).toBe(true);
  });

  it("ending the review (the exit button) brings the same change back to the prompt", async () => {
    const tab = fileTab("t1", "/w/a.txt", "mine\n");
    show(tab);
    openCompareView(tab, "theirs\n", "/w/a.txt (external changes)", change(tab, "theirs\n"));
    closeCompareView();
    await flush();
    expect(el("external-change-modal").hidden).toBe(false);
    expect(documentsState.externalChanges.shown?.diskText).toBe("theirs\n");
  });

  it("a file that cannot be read as text is named in an alert, and no view opens", async () => {
    show(fileTab("t1", "/w/a.txt", "text"));
    answer("read_file_text", () => {
      throw "file is not valid UTF-8: /w/image.png";
    });
    const alert = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    await compareWithPath("/w/image.png");
    expect(alert).toHaveBeenCalledWith("This file appears to be binary or is not supported as text.\n\nimage.png");
    expect(error).toHaveBeenCalledWith("Failed to compare /w/image.png", "file is not valid UTF-8: /w/image.png");
    expect(el("diff-area").hidden).toBe(true);
  });
});
