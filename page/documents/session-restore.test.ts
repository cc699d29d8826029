import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell", async () => (await import("../test-support/test-native")).shellMock());
vi.mock("../editor", async (importOriginal) => (await import("../test-support/test-native")).editorMock(await importOriginal()));

import { el } from "../ui";
import { showTabInEditor } from "../editor";
import { editorState } from "../editor/state";
import { beginStartReads, loadInitialFiles, startFileAsked, takeStartAppState } from "./session-restore";
import { wireLargeFilePrompt } from "./large-file-prompt";
import { LARGE_FILE_BYTES } from "./text-format";
import { runSessionSave } from "./session-save";
import { documentsState } from "./state";
import { answer, callsOf, resetDocumentsTest } from "../test-support/test-native";
import { connectPanelsToDocuments } from "../app/wiring/panel-hooks";
import { connectDocumentsToEditor } from "./wiring";

const savedTab = (id: string, path: string | null, text = "text") => ({
  id,
  path,
  title: "Untitled",
  text,
  savedText: path ? "text" : "",
  lineEnding: "\n",
  savedLineEnding: "\n",
  encoding: "utf-8",
  savedEncoding: "utf-8",
  lightweightMode: false,
  scrollTop: 12,
  scrollLeft: 0,
  selectionStart: 2,
  selectionEnd: 2,
  diskFingerprint: null,
});

function storedSession(state: Record<string, unknown>, initial: string[] = []): void {
  answer("saved_app_state", { openPaths: [], activePath: null, sessionTabs: [], activeTabId: null, ...state });
  answer("initial_file_paths", initial);
}

beforeEach(() => {
  resetDocumentsTest();
  connectDocumentsToEditor();
  connectPanelsToDocuments();
  vi.clearAllMocks();
  answer("save_open_file_session", null);
  answer("save_open_file_session_view_state", null);
  answer("file_byte_length", 4);
  answer("read_file_text", "disk");
  answer("file_fingerprint", { length: 4, modifiedMs: 1 });
});

describe("loadInitialFiles", () => {
  it("brings back every tab with its text, view and active tab", async () => {
    storedSession({
      openPaths: ["/w/a.txt"],
      activePath: "/w/a.txt",
      sessionTabs: [savedTab("a", "/w/a.txt", "edited"), savedTab("u", null, "hello")],
      activeTabId: "u",
    });
    await loadInitialFiles();
    expect(editorState.openTabs.map((tab) => [tab.id, tab.text, tab.selectionStart])).toEqual([
      ["a", "edited", 2],
      ["u", "hello", 2],
    ]);
    expect(editorState.activeTabId).toBe("u");
    expect(showTabInEditor).toHaveBeenCalledWith(expect.objectContaining({ id: "u" }));
    expect([...el("tab-list").querySelectorAll<HTMLElement>(".dirty-dot")].map((dot) => dot.dataset.visible)).toEqual(["true", "true"]);
    expect(documentsState.sessionReady).toBe(true);
    expect(el("editor-render-loader").dataset.visible).toBe("false");
  });

  it("activates by path when the stored active id is gone", async () => {
    storedSession({ activePath: "/w/b.txt", sessionTabs: [savedTab("a", "/w/a.txt"), savedTab("b", "/w/b.txt")], activeTabId: "x" });
    await loadInitialFiles();
    expect(editorState.activeTabId).toBe("b");
  });

  it("makes a command-line file that is in the session active without a second tab", async () => {
    storedSession({ sessionTabs: [savedTab("a", "/w/a.txt"), savedTab("b", "/w/b.txt")], activeTabId: "a" }, ["/w/b.txt"]);
    await loadInitialFiles();
    expect(editorState.openTabs).toHaveLength(2);
    expect(editorState.activeTabId).toBe("b");
    expect(callsOf("read_file_text")).toHaveLength(0);
  });

  it("takes the answers of reads sent early and asks nothing twice", async () => {
    storedSession({ sessionTabs: [savedTab("a", "/w/a.txt")], activeTabId: "a" }, ["/w/new.txt"]);
    beginStartReads();
    await loadInitialFiles();
    expect(editorState.openTabs.map((tab) => [tab.path, tab.text])).toEqual([
      ["/w/a.txt", "text"],
      ["/w/new.txt", "disk"],
    ]);
    expect(editorState.activeTabId).toBe(editorState.openTabs[1].id);
    expect(["initial_file_paths", "saved_app_state", "read_file_text"].map((command) => callsOf(command).length)).toEqual([1, 1, 1]);
  });

  it("hands the rest of the start the state it read, without the tabs, once", async () => {
    storedSession({ sessionTabs: [savedTab("a", "/w/a.txt")], activeTabId: "a", workspacePath: "/w", sidebarWidth: 300 });
    beginStartReads();
    const state = takeStartAppState();
    expect(takeStartAppState()).toBeNull();
    await expect(state).resolves.toEqual({
      openPaths: [],
      activePath: null,
      activeTabId: "a",
      workspacePath: "/w",
      sidebarWidth: 300,
    });
    await loadInitialFiles();
    expect(editorState.openTabs.map((tab) => tab.id)).toEqual(["a"]);
    expect(callsOf("saved_app_state")).toHaveLength(1);
  });

  it("opens the command-line files after the restored tabs", async () => {
    storedSession({ sessionTabs: [savedTab("a", "/w/a.txt")], activeTabId: "a" }, ["/w/new.txt"]);
    await loadInitialFiles();
    expect(editorState.openTabs.map((tab) => tab.path)).toEqual(["/w/a.txt", "/w/new.txt"]);
    expect(editorState.activeTabId).toBe(editorState.openTabs[1].id);
  });

  it("opens the paths of an old state without tab records", async () => {
    storedSession({ openPaths: ["/w/a.txt", "/w/b.txt"], activePath: "/w/a.txt" });
    await loadInitialFiles();
    expect(editorState.openTabs.map((tab) => [tab.path, tab.text])).toEqual([
      ["/w/a.txt", "disk"],
      ["/w/b.txt", "disk"],
    ]);
    expect(editorState.activeTabId).toBe(editorState.openTabs[0].id);
  });

  it("knows what the store holds, so a caret move sends only the view", async () => {
    storedSession({ sessionTabs: [savedTab("a", "/w/a.txt")], activeTabId: "a" });
    await loadInitialFiles();
    editorState.openTabs[0].selectionStart = 3;
    await runSessionSave();
    expect(callsOf("save_open_file_session")).toHaveLength(0);
    expect(callsOf("save_open_file_session_view_state")).toHaveLength(1);
  });

  it("restores alone, then becomes ready, outside the window shell", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    answer("saved_app_state", { openPaths: [], sessionTabs: [savedTab("a", "/w/a.txt")] });
    await loadInitialFiles();
    expect(console.warn).toHaveBeenCalledWith("Initial file loading needs the window shell.", expect.anything());
    expect(editorState.openTabs).toHaveLength(1);
    expect(documentsState.sessionReady).toBe(true);
  });
});

describe("the files named at launch", () => {
  const sizes = new Map<string, number>();

  beforeEach(() => {
    sizes.clear();
    answer("file_byte_length", ({ path }: Record<string, unknown>) => sizes.get(String(path)));
    answer("read_file_text", ({ path, maxBytes }: Record<string, unknown>) => {
      if (typeof maxBytes === "number" && sizes.get(String(path))! > maxBytes) throw "File is too large.";
      return `text of ${String(path)}`;
    });
  });

  const readsOf = (path: string) => callsOf("read_file_text").filter((call) => call.path === path);

  it("keep their order, the last one read early beside its size and no file read twice", async () => {
    sizes.set("/w/a.txt", 4).set("/w/b.txt", 4);
    storedSession({}, ["/w/a.txt", "/w/b.txt"]);
    beginStartReads();
    await loadInitialFiles();
    expect(editorState.openTabs.map((tab) => [tab.path, tab.text])).toEqual([
      ["/w/a.txt", "text of /w/a.txt"],
      ["/w/b.txt", "text of /w/b.txt"],
    ]);
    expect(editorState.activeTabId).toBe(editorState.openTabs[1].id);
    expect([readsOf("/w/a.txt"), readsOf("/w/b.txt")]).toEqual([[{ path: "/w/a.txt" }], [{ path: "/w/b.txt", maxBytes: LARGE_FILE_BYTES - 1 }]]);
  });

  it.each([
    ["cancelled: the files before it stay, in order", "large-file-cancel", ["/w/a.txt"]],
    ["opened whole: after the files before it", "large-file-full", ["/w/a.txt", "/w/big.txt"]],
  ])("one over the bound asks first, its text read only after the answer; %s", async (_case, button, paths) => {
    wireLargeFilePrompt();
    sizes.set("/w/a.txt", 4).set("/w/big.txt", LARGE_FILE_BYTES);
    storedSession({}, ["/w/a.txt", "/w/big.txt"]);
    beginStartReads();
    const loading = loadInitialFiles();
    await vi.waitFor(() => expect(el("large-file-modal").hidden).toBe(false));
    expect(editorState.openTabs.map((tab) => tab.path)).toEqual(["/w/a.txt"]);
    expect(readsOf("/w/big.txt")).toEqual([{ path: "/w/big.txt", maxBytes: LARGE_FILE_BYTES - 1 }]);
    el(button).click();
    await loading;
    expect(editorState.openTabs.map((tab) => tab.path)).toEqual(paths);
    expect(readsOf("/w/big.txt")).toHaveLength(paths.length);
  });

  it.each([
    ["the store's answer is in: after the file to be shown is asked for", true, 1],
    ["the store is still being read: without waiting for it", false, 0],
  ])("the start goes on once %s", async (_case, stored, asked) => {
    sizes.set("/w/a.txt", 4);
    storedSession({}, ["/w/a.txt"]);
    let answerStore = (): void => undefined;
    if (!stored) answer("saved_app_state", () => new Promise((resolve) => (answerStore = () => resolve(null))));
    beginStartReads();
    await startFileAsked(Promise.resolve());
    expect([callsOf("file_byte_length").length, readsOf("/w/a.txt").length]).toEqual([asked, asked]);
    answerStore();
    await loadInitialFiles();
    expect(editorState.openTabs.map((tab) => tab.text)).toEqual(["text of /w/a.txt"]);
  });
});
