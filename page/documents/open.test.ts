import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell", async () => (await import("../test-support/test-native")).shellMock());
vi.mock("../editor", async (importOriginal) => (await import("../test-support/test-native")).editorMock(await importOriginal()));

import { LineIndex, parkActiveTabView, showTabInEditor } from "../editor";
import { modelOf } from "../editor/model/editor-model";
import { linesOfString } from "../shell/answer-text";
import { decodeFileText } from "./text-format";
import { el } from "../ui";
import { editorState } from "../editor/state";
import { emit, listen, takeAnswerParts } from "../shell";
import { handleDragDrop, listenOpenFiles, openDocumentPath, openDocumentPaths, openUntitledTab } from "./open";
import { connectDocumentsToPage } from "./page-hooks";
import { resolveLargeFilePrompt, wireLargeFilePrompt } from "./large-file-prompt";
import { documentsState } from "./state";
import { answer, callsOf, native, resetDocumentsTest } from "../test-support/test-native";
import { connectPanelsToDocuments } from "../app/wiring/panel-hooks";
import { connectDocumentsToEditor } from "./wiring";

const files = new Map<string, string>();
const openWorkspaceFolder = vi.fn(async (_path: string) => undefined);

beforeEach(() => {
  resetDocumentsTest();
  connectDocumentsToEditor();
  connectPanelsToDocuments();
  connectDocumentsToPage({ openWorkspaceFolder });
  vi.clearAllMocks();
  files.clear();
  answer("file_byte_length", ({ path }: Record<string, unknown>) => {
    const text = files.get(String(path));
    if (text === undefined) throw "No such file or directory (os error 2)";
    return new TextEncoder().encode(text).length;
  });
  answer("read_file_text", ({ path }: Record<string, unknown>) => {
    const text = files.get(String(path));
    if (text === undefined) throw "Path is not a file.";
    if (text.includes("\0")) throw "Binary files cannot be opened.";
    return text;
  });
  answer("file_fingerprint", ({ path }: Record<string, unknown>) => ({ length: files.get(String(path))?.length ?? 0, modifiedMs: 7 }));
  answer("path_kind", ({ path }: Record<string, unknown>) => (String(path).endsWith("/") ? "directory" : files.has(String(path)) ? "file" : "other"));
  vi.spyOn(window, "alert").mockImplementation(() => undefined);
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});

const titles = () => [...el("tab-list").querySelectorAll(".tab-title")].map((title) => title.textContent);

describe("openDocumentPath", () => {
  it("opens a BOM and CRLF file as clean LF text and remembers its fingerprint", async () => {
    files.set("/w/w.txt", "\uFEFFa\r\nb\nc");
    await openDocumentPath("/w/w.txt");
    const [tab] = editorState.openTabs;
    expect(tab).toMatchObject({
      path: "/w/w.txt",
      title: "Untitled",
      text: "a\nb\nc",
      savedText: "a\nb\nc",
      encoding: "utf-8-bom",
      savedEncoding: "utf-8-bom",
      lineEnding: "\r\n",
      savedLineEnding: "\r\n",
      lightweightMode: false,
      diskFingerprint: { length: 7, modifiedMs: 7 },
    });
    expect(editorState.activeTabId).toBe(tab.id);
    expect(titles()).toEqual(["w.txt"]);
    expect(documentsState.rememberedFingerprints.get("/w/w.txt")).toEqual({ length: 7, modifiedMs: 7 });
  });

  it.each([
    ["LF breaks and a character beyond the BMP", "a\nb\n😀c\n", true],
    ["CR LF breaks", "a\r\nb\r\nc", false],
    ["a lone CR", "a\rb\nc", false],
    ["a byte-order mark", "\uFEFFa\nb", false],
  ])("opens a file of %s as decoding does, with the parts and lines found as it was read only while decoding leaves it as it is", async (_name, raw, taken) => {
    files.set("/w/lines.txt", raw);
    // Parts of two code units split the pairs and the CR LF breaks.
    const parts = Array.from({ length: Math.ceil(raw.length / 2) }, (_part, at) => raw.slice(at * 2, at * 2 + 2));
    vi.mocked(takeAnswerParts).mockImplementation((text: string) => ({ parts, lines: linesOfString(text) }));
    const whole = vi.spyOn(LineIndex, "of");
    try {
      await openDocumentPath("/w/lines.txt");
      const tab = editorState.openTabs.find((open) => open.path === "/w/lines.txt")!;
      const decoded = decodeFileText(raw);
      expect({ text: tab.text, encoding: tab.encoding, lineEnding: tab.lineEnding }).toEqual(decoded);
      const model = modelOf(tab);
      expect(model.buffer.slice(1, 5)).toBe(decoded.text.slice(1, 5));
      const lines = tab.text.split("\n");
      expect(model.lineCount).toBe(lines.length);
      let start = 0;
      const expected = lines.map((line) => {
        const range = { start, end: start + line.length };
        start += line.length + 1;
        return range;
      });
      expect(lines.map((_line, at) => ({ start: model.lineStart(at + 1), end: model.lineEnd(at + 1) }))).toEqual(expected);
      expect(whole.mock.calls.some(([text]) => text === tab.text)).toBe(!taken);
    } finally {
      whole.mockRestore();
      vi.mocked(takeAnswerParts).mockImplementation(() => null);
    }
  });

  it("activates the open tab of the same path without reading it again", async () => {
    files.set("/w/a.txt", "a");
    files.set("/w/b.txt", "b");
    await openDocumentPaths(["/w/a.txt", "/w/b.txt", "/w/a.txt"]);
    expect(editorState.openTabs).toHaveLength(2);
    expect(editorState.activeTabId).toBe(editorState.openTabs[0].id);
    expect(callsOf("read_file_text")).toHaveLength(2);
  });

  it("opens a path that differs only in letter case as another file", async () => {
    files.set("/w/A.txt", "upper");
    files.set("/w/a.txt", "lower");
    await openDocumentPaths(["/w/A.txt", "/w/a.txt"]);
    expect(editorState.openTabs.map((tab) => tab.text)).toEqual(["upper", "lower"]);
  });

  it("opens one tab when the same file is opened twice at once", async () => {
    files.set("/w/a.txt", "a");
    await Promise.all([openDocumentPath("/w/a.txt"), openDocumentPath("/w/a.txt")]);
    expect(editorState.openTabs).toHaveLength(1);
  });

  it.each([
    ["binary", "/w/bin.dat", "x\0y"],
    ["missing", "/w/gone.txt", undefined],
  ])("alerts for a %s file and opens nothing", async (_case, path, text) => {
    if (text !== undefined) files.set(path, text);
    await openDocumentPath(path);
    expect(editorState.openTabs).toHaveLength(0);
    expect(window.alert).toHaveBeenCalledWith(
      `This file appears to be binary or is not supported as text.\n\n${path.slice(3)}`,
    );
    expect(el("editor-render-loader").dataset.visible).toBe("false");
  });
});

describe("openDocumentPaths", () => {
  const list = ["/w/a.txt", "/w/b.txt", "/w/c.txt"];
  /** The path the other window has open. */
  let ownedThere: string | null = null;
  beforeEach(() => {
    vi.mocked(listen).mockReset();
    vi.mocked(emit).mockReset();
    // Another window is up, so each open asks about its path. It answers each
    // question at once, as a running window does (the owner query's own tests
    // cover a window that never answers).
    native.windows = [{ label: "main" }, { label: "detached-b" }];
    ownedThere = null;
    const askers = new Set<(event: { event: string; payload: unknown }) => void>();
    vi.mocked(listen).mockImplementation(async (event, handler) => {
      if (event !== "open-file-query-response") return () => undefined;
      const asker = handler as (event: { event: string; payload: unknown }) => void;
      askers.add(asker);
      return () => void askers.delete(asker);
    });
    vi.mocked(emit).mockImplementation(async (event, payload) => {
      if (event !== "open-file-query") return;
      const { requestId, path } = payload as { requestId: string; path: string };
      for (const asker of [...askers]) asker({ event: "", payload: { requestId, answererLabel: "detached-b", path, holds: path === ownedThere } });
    });
  });
  const activeTitle = () => editorState.openTabs.find((tab) => tab.id === editorState.activeTabId)?.path ?? null;

  /** The other window answers that it has `owned` open. */
  function ownedElsewhere(owned: string): void {
    ownedThere = owned;
  }

  it("opens the list in order and draws only the last file, asking the other windows about all of them before reading", async () => {
    for (const path of list) files.set(path, `text of ${path}`);
    let queriesBeforeFirstRead: number | null = null;
    const read = native.handlers.get("read_file_text")!;
    answer("read_file_text", (args: Record<string, unknown>) => {
      queriesBeforeFirstRead ??= vi.mocked(emit).mock.calls.filter(([event]) => event === "open-file-query").length;
      return read(args);
    });
    await openDocumentPaths(list);
    expect(editorState.openTabs.map((tab) => [tab.path, tab.text])).toEqual(list.map((path) => [path, `text of ${path}`]));
    expect(titles()).toEqual(["a.txt", "b.txt", "c.txt"]);
    expect(activeTitle()).toBe("/w/c.txt");
    expect(vi.mocked(showTabInEditor).mock.calls.map(([tab]) => tab.path)).toEqual(["/w/c.txt"]);
    expect(queriesBeforeFirstRead).toBe(3);
    expect(editorState.openTabs.map((tab) => tab.diskFingerprint?.length)).toEqual(list.map((path) => `text of ${path}`.length));
  });

  it.each([
    ["open already here", () => undefined, [...list, "/w/a.txt"], "/w/a.txt", 3],
    ["the shown tab", async () => await openDocumentPath("/w/c.txt"), list, "/w/c.txt", 3],
    ["binary", () => files.set("/w/c.txt", "x\0y"), list, "/w/b.txt", 2],
    ["open in another window", () => ownedElsewhere("/w/c.txt"), list, "/w/b.txt", 2],
  ])("ends on the last file that came to a tab here when the last one is %s", async (_case, arrange, paths, active, tabs) => {
    for (const path of list) files.set(path, path);
    await arrange();
    vi.mocked(showTabInEditor).mockClear();
    await openDocumentPaths(paths);
    expect(editorState.openTabs).toHaveLength(tabs);
    expect(activeTitle()).toBe(active);
    expect(vi.mocked(showTabInEditor).mock.calls.map(([tab]) => tab.path)).toEqual(active === "/w/c.txt" ? [] : [active]);
  });

  it("shows what it opened so far before a failure's alert", async () => {
    files.set("/w/a.txt", "a");
    files.set("/w/bin.dat", "x\0y");
    files.set("/w/c.txt", "c");
    vi.mocked(window.alert).mockImplementation(() => {
      expect(activeTitle()).toBe("/w/a.txt");
      expect(titles()).toEqual(["a.txt"]);
    });
    await openDocumentPaths(["/w/a.txt", "/w/bin.dat", "/w/c.txt"]);
    expect(window.alert).toHaveBeenCalledTimes(1);
    expect(activeTitle()).toBe("/w/c.txt");
    expect(vi.mocked(parkActiveTabView)).toHaveBeenCalledTimes(2);
  });
});

describe("the large-file prompt", () => {
  beforeEach(() => wireLargeFilePrompt());

  it("opens a file one byte below 3 MiB without asking", async () => {
    files.set("/w/big.txt", "a".repeat(3 * 1024 * 1024 - 1));
    await openDocumentPath("/w/big.txt");
    expect(el("large-file-modal").hidden).toBe(true);
    expect(editorState.openTabs).toHaveLength(1);
  });

  it.each([
    ["the quick button", "large-file-light", true],
    ["the full button", "large-file-full", false],
  ])("asks at exactly 3 MiB and opens with %s", async (_case, buttonId, lightweight) => {
    files.set("/w/big.txt", "a".repeat(3 * 1024 * 1024));
    const opening = openDocumentPath("/w/big.txt");
    await vi.waitFor(() => expect(el("large-file-modal").hidden).toBe(false));
    expect(el("large-file-title").textContent).toBe("Large file");
    expect(el("large-file-details").textContent).toBe("big.txt / 3.00 MB");
    el(buttonId).click();
    await opening;
    expect(editorState.openTabs[0].lightweightMode).toBe(lightweight);
  });

  it("types the characters typed between the answer and the tab's show at its caret, and no other key", async () => {
    files.set("/w/big.txt", "a".repeat(3 * 1024 * 1024));
    const opening = openDocumentPath("/w/big.txt");
    await vi.waitFor(() => expect(el("large-file-modal").hidden).toBe(false));
    el("large-file-full").click();
    const keys = [{ key: "x" }, { key: "s", ctrlKey: true }, { key: "Shift" }, { key: "Y", shiftKey: true }, { key: "😀" }];
    const held = keys.map((init) => !document.body.dispatchEvent(new KeyboardEvent("keydown", { ...init, bubbles: true, cancelable: true })));
    expect(held).toEqual([true, false, false, true, true]);
    await opening;
    expect(editorState.openTabs[0]!.text.slice(0, 2)).toBe("aa");
    // The show's frames put the caret at the tab's and give the text area the focus.
    el<HTMLTextAreaElement>("editor").setSelectionRange(0, 0);
    el("editor").focus();
    await vi.waitFor(() => expect(editorState.openTabs[0]!.text.slice(0, 5)).toBe("xY😀a"));
    expect(editorState.openTabs[0]!.text).toHaveLength(3 * 1024 * 1024 + 4);
    // Held no longer: a key now is the editor's own.
    expect(document.body.dispatchEvent(new KeyboardEvent("keydown", { key: "z", bubbles: true, cancelable: true }))).toBe(true);
  });

  it("holds no key past the show's frames when the text area does not take the focus, and types nothing later", async () => {
    files.set("/w/big.txt", "a".repeat(3 * 1024 * 1024));
    const opening = openDocumentPath("/w/big.txt");
    await vi.waitFor(() => expect(el("large-file-modal").hidden).toBe(false));
    el("large-file-full").click();
    expect(document.body.dispatchEvent(new KeyboardEvent("keydown", { key: "x", bubbles: true, cancelable: true }))).toBe(false);
    await opening;
    el("editor").blur();
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    expect(document.body.dispatchEvent(new KeyboardEvent("keydown", { key: " ", bubbles: true, cancelable: true }))).toBe(true);
    el("editor").focus();
    await new Promise((resolve) => queueMicrotask(() => resolve(undefined)));
    expect(editorState.openTabs[0]!.text).toHaveLength(3 * 1024 * 1024);
  });

  it.each([
    ["Cancel", () => el("large-file-cancel").click()],
    ["the backdrop", () => el("large-file-modal").click()],
    ["Escape", () => resolveLargeFilePrompt(null)],
  ])("leaves no tab and no loader after %s", async (_case, cancel) => {
    files.set("/w/big.txt", "a".repeat(3 * 1024 * 1024));
    const opening = openDocumentPath("/w/big.txt");
    await vi.waitFor(() => expect(el("large-file-modal").hidden).toBe(false));
    cancel();
    await opening;
    expect(el("large-file-modal").hidden).toBe(true);
    expect(editorState.openTabs).toHaveLength(0);
    expect(callsOf("read_file_text")).toHaveLength(0);
    expect(el("editor-render-loader").dataset.visible).toBe("false");
  });
});

describe("dropped files", () => {
  it("shows the overlay while dragging, then opens the last folder and the files", async () => {
    files.set("/w/a.txt", "a");
    handleDragDrop({ type: "enter", paths: [], position: { x: 1, y: 1 } });
    expect(el("drop-overlay").dataset.visible).toBe("true");
    handleDragDrop({ type: "drop", paths: ["/one/", "/w/a.txt", "/two/", "/w/none"], position: { x: 1, y: 1 } });
    expect(el("drop-overlay").dataset.visible).toBe("false");
    await vi.waitFor(() => expect(editorState.openTabs).toHaveLength(1));
    expect(openWorkspaceFolder).toHaveBeenCalledExactlyOnceWith("/two/");
  });

  it("hides the overlay when the drag leaves", () => {
    handleDragDrop({ type: "over", paths: [], position: { x: 1, y: 1 } });
    handleDragDrop({ type: "leave" });
    expect(el("drop-overlay").dataset.visible).toBe("false");
  });
});

describe("a second launch's files", () => {
  it("open list after list in the order the lists came, a slow read holding back the later list", async () => {
    for (const path of ["/w/a.txt", "/w/b.txt", "/w/c.txt"]) files.set(path, path);
    let handler: ((event: { event: string; payload: unknown }) => void) | null = null;
    vi.mocked(listen).mockImplementation(async (event, listener) => {
      if (event === "open-files") handler = listener as typeof handler;
      return () => undefined;
    });
    let readA: () => void = () => undefined;
    const read = native.handlers.get("read_file_text")!;
    answer("read_file_text", (args: Record<string, unknown>) =>
      args.path === "/w/a.txt" ? new Promise((resolve) => (readA = () => resolve(read(args)))) : read(args),
    );
    await listenOpenFiles();
    handler!({ event: "open-files", payload: { paths: ["/w/a.txt", "/w/b.txt"] } });
    handler!({ event: "open-files", payload: { paths: ["/w/c.txt", 7] } });
    await vi.waitFor(() => expect(callsOf("read_file_text")).toHaveLength(1));
    readA();
    await vi.waitFor(() => expect(editorState.openTabs).toHaveLength(3));
    expect(titles()).toEqual(["a.txt", "b.txt", "c.txt"]);
    expect(editorState.openTabs.find((tab) => tab.id === editorState.activeTabId)?.path).toBe("/w/c.txt");
  });
});

describe("openUntitledTab", () => {
  it("shows a new empty tab and draws it in the bar as the active one", () => {
    const tab = openUntitledTab();
    expect(editorState.activeTabId).toBe(tab.id);
    const active = el("tab-list").querySelector<HTMLElement>('button.tab[data-active="true"]');
    expect(active?.dataset.tabId).toBe(tab.id);
    expect(titles()).toEqual(["Untitled"]);
  });
});
