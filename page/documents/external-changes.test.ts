import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell", async () => (await import("../test-support/test-native")).shellMock());
vi.mock("../editor", async (importOriginal) => (await import("../test-support/test-native")).editorMock(await importOriginal()));

import { el } from "../ui";
import { replaceTabText } from "../editor";
import { editorState } from "../editor/state";
import { isTabDirty, makeUntitledTab, type EditorTab } from "../editor/tab-record";
import { answerExternalChange, checkExternalChange, wireExternalChangePrompt } from "./external-changes";
import { fingerprintKey } from "./paths";
import { documentsState } from "./state";
import { answer, callsOf, resetDocumentsTest } from "../test-support/test-native";
import { connectPanelsToDocuments } from "../app/wiring/panel-hooks";
import { connectDocumentsToEditor } from "./wiring";

const ON_DISK = { length: 4, modifiedMs: 1000 };

function fileTab(id: string, path: string, text: string, savedText = text): EditorTab {
  return { ...makeUntitledTab(id), path, title: path.split("/").pop()!, text, savedText, diskFingerprint: { ...ON_DISK } };
}

function show(...tabs: EditorTab[]): void {
  editorState.openTabs = tabs;
  editorState.activeTabId = tabs[0].id;
  el<HTMLTextAreaElement>("editor").value = tabs[0].text;
}

/** The file as the disk holds it now. */
function disk(text: string, fingerprint = { length: text.length, modifiedMs: 2000 }): void {
  answer("file_fingerprint", fingerprint);
  answer("read_file_text", text);
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

beforeEach(() => {
  resetDocumentsTest();
  connectDocumentsToEditor();
  connectPanelsToDocuments();
  wireExternalChangePrompt();
  vi.clearAllMocks();
});

afterEach(() => vi.restoreAllMocks());

describe("checking a tab's file", () => {
  it("prompts for a different text on disk, with its path and the review button focused", async () => {
    show(fileTab("t1", "/w/a.txt", "old\n"));
    disk("new\r\n");
    await checkExternalChange("t1");
    expect(el("external-change-modal").hidden).toBe(false);
    expect(el("external-change-title").textContent).toBe("File changed outside Nebri");
    expect(el("external-change-path").textContent).toBe("/w/a.txt");
    expect(document.activeElement).toBe(el("external-change-diff"));
    expect(documentsState.externalChanges.shown).toMatchObject({ diskText: "new\n", lineEnding: "\r\n" });
  });

  it.each([
    ["an unchanged fingerprint reads nothing", ON_DISK, "old\n", 0],
    ["the saved text rewritten (new time) is only remembered", { length: 4, modifiedMs: 5000 }, "old\n", 1],
  ])("%s", async (_case, fingerprint, text, reads) => {
    const tab = fileTab("t1", "/w/a.txt", "edited", "old\n");
    show(tab);
    disk(text, fingerprint);
    await checkExternalChange("t1");
    expect(el("external-change-modal").hidden).toBe(true);
    expect(callsOf("read_file_text")).toHaveLength(reads);
    expect(tab.diskFingerprint).toEqual(fingerprint);
    expect(documentsState.rememberedFingerprints.get(fingerprintKey("/w/a.txt"))).toEqual(fingerprint);
  });

  it("warns with the path when the file cannot be checked, and changes nothing", async () => {
    const tab = fileTab("t1", "/w/gone.txt", "old\n");
    show(tab);
    answer("file_fingerprint", () => {
      throw "Path does not exist.";
    });
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    await checkExternalChange("t1");
    expect(warn).toHaveBeenCalledWith("Failed to check external changes for /w/gone.txt.", "Path does not exist.");
    expect(el("external-change-modal").hidden).toBe(true);
    expect(tab.diskFingerprint).toEqual(ON_DISK);
  });
});

describe("answering the prompt", () => {
  it("using the disk text brings its tab to the front and replaces the text as one undo step, clean", async () => {
    const other = fileTab("t0", "/w/other.txt", "other");
    const tab = fileTab("t1", "/w/a.txt", "mine\n", "old\n");
    show(other, tab);
    disk("theirs\r\n");
    await checkExternalChange("t1");
    el("external-change-reload").click();
    expect(editorState.activeTabId).toBe("t1");
    expect(tab).toMatchObject({ text: "theirs\n", savedText: "theirs\n", lineEnding: "\r\n", savedLineEnding: "\r\n" });
    expect(isTabDirty(tab)).toBe(false);
    expect(replaceTabText).toHaveBeenCalledWith(tab, "theirs\n", "reload");
    expect(el("external-change-modal").hidden).toBe(true);
    expect(document.activeElement).toBe(el("editor"));
  });

  it("keeping the open text leaves it and makes the tab dirty against the new disk text", async () => {
    const tab = fileTab("t1", "/w/a.txt", "old\n");
    show(tab);
    disk("theirs\n");
    await checkExternalChange("t1");
    el("external-change-keep").click();
    expect(tab).toMatchObject({ text: "old\n", savedText: "theirs\n", diskFingerprint: { length: 7, modifiedMs: 2000 } });
    expect(isTabDirty(tab)).toBe(true);
    expect(replaceTabText).not.toHaveBeenCalled();
  });

  it("shows the next waiting change only after the answer", async () => {
    const a = fileTab("t1", "/w/a.txt", "a\n");
    const b = fileTab("t2", "/w/b.txt", "b\n");
    show(a, b);
    disk("changed\n");
    await checkExternalChange("t1");
    await checkExternalChange("t2");
    expect(el("external-change-path").textContent).toBe("/w/a.txt");
    answerExternalChange("keep");
    expect(el("external-change-modal").hidden).toBe(true);
    await flush();
    expect(el("external-change-path").textContent).toBe("/w/b.txt");
    expect(el("external-change-modal").hidden).toBe(false);
  });
});
