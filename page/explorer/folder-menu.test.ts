import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell", async () => (await import("../test-support/test-native")).shellMock());
vi.mock("../editor", async (importOriginal) => (await import("../test-support/test-native")).editorMock(await importOriginal()));

import { answer, callsOf, native } from "../test-support/test-native";
import { documentsState } from "../documents/state";
import { el } from "../ui";
import { editorState } from "../editor/state";
import { makeUntitledTab, type EditorTab } from "../editor/tab-record";
import { showFolderContextMenu } from "./folder-menu-view";
import { runFolderAction } from "./folder-menu";
import { askPathName, resolvePathEntry } from "./path-entry";
import { answerListings, resetExplorerTest } from "../test-support/test-tree";
import { treeState } from "./tree-state";
import { openWorkspaceFolder } from "./workspace";

const fileAt = (path: string) => ({ path, name: path.slice(path.lastIndexOf("/") + 1), isDirectory: false });
const folderAt = (path: string) => ({ ...fileAt(path), isDirectory: true });

function openTabs(...paths: string[]): EditorTab[] {
  editorState.openTabs = paths.map((path, index) => ({ ...makeUntitledTab(`t${index}`), path }));
  editorState.activeTabId = "t0";
  return editorState.openTabs;
}

/** Opens the menu on the target and runs the action, answering the name modal with `name`. */
async function act(action: string, target: ReturnType<typeof fileAt>, name?: string | null): Promise<void> {
  showFolderContextMenu(new MouseEvent("contextmenu", { clientX: 40, clientY: 50 }), target);
  const running = runFolderAction(action);
  if (name !== undefined) {
    await vi.waitFor(() => expect(el("path-entry-modal").hidden).toBe(false));
    resolvePathEntry(name);
  }
  await running;
}

beforeEach(async () => {
  resetExplorerTest();
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  vi.spyOn(window, "alert").mockImplementation(() => undefined);
  answerListings({ "/p": ["docs/", "a.txt"], "/p/docs": [] });
  for (const command of ["create_file", "create_folder", "rename_path", "delete_path", "reveal_in_explorer"]) answer(command, null);
  answer("file_fingerprint", { length: 3, modifiedMs: 9 });
  await openWorkspaceFolder("/p");
  native.calls = [];
});

describe("new file and folder", () => {
  it.each([
    ["new-file", fileAt("/p/docs/x.md"), "create_file", "/p/docs"],
    ["new-file", folderAt("/p"), "create_file", "/p"],
    ["new-folder", folderAt("/p/docs"), "create_folder", "/p/docs"],
  ])("%s on %j creates it in the right folder and lists that folder again", async (action, target, command, folder) => {
    await act(action, target, "  made.txt ");
    expect(callsOf(command)).toEqual([{ directory: folder, name: "made.txt" }]);
    expect(callsOf("directory_children_start").map((args) => args.path)).toEqual([folder]);
  });

  it("offers the initial names and does nothing when dismissed", async () => {
    const asked = askPathName("new-folder", "new-folder");
    expect(el<HTMLInputElement>("path-entry-input").value).toBe("new-folder");
    expect(el("path-entry-title").textContent).toBe("New folder");
    expect(el("path-entry-label").textContent).toBe("New folder name");
    resolvePathEntry(null);
    expect(await asked).toBeNull();
    await act("new-file", folderAt("/p"), null);
    expect(native.calls).toEqual([]);
  });

  it("answers an earlier question with null when a new one is asked", async () => {
    const first = askPathName("rename", "a");
    const second = askPathName("new-file", "untitled.txt");
    expect(await first).toBeNull();
    resolvePathEntry("b");
    expect(await second).toBe("b");
  });
});

describe("rename", () => {
  it("re-points every tab at or below the renamed folder, exactly, and saves the whole session", async () => {
    const tabs = openTabs("/p/docs/a.md", "/p/docs/sub/b.md", "/p/Docs/c.md", "/p/docsx/d.md");
    documentsState.rememberedFingerprints.set("/p/docs/a.md", { length: 3, modifiedMs: 9 });
    documentsState.sessionReady = true;
    await act("rename", folderAt("/p/docs"), "notes");
    expect(callsOf("rename_path")).toEqual([{ path: "/p/docs", newName: "notes" }]);
    expect(tabs.map((tab) => tab.path)).toEqual(["/p/notes/a.md", "/p/notes/sub/b.md", "/p/Docs/c.md", "/p/docsx/d.md"]);
    expect(documentsState.rememberedFingerprints.has("/p/docs/a.md")).toBe(false);
    expect(documentsState.rememberedFingerprints.get("/p/notes/a.md")).toEqual({ length: 3, modifiedMs: 9 });
    expect(documentsState.sessionNeedsFullSave).toBe(true);
    expect(documentsState.sessionSaveTimer).not.toBeNull();
    expect([...el("tab-list").querySelectorAll(".tab-title")].map((title) => title.textContent)).toContain("a.md");
    expect(callsOf("directory_children_start").map((args) => args.path)).toEqual(["/p"]);
  });

  it.each([["a.txt"], ["   "], [null]])("does nothing for the answer %j", async (name) => {
    await act("rename", fileAt("/p/a.txt"), name);
    expect(callsOf("rename_path")).toEqual([]);
  });
});

describe("delete", () => {
  it("asks, deletes and closes the tabs under the path, not those differing in case", async () => {
    const tabs = openTabs("/p/docs/a.md", "/p/Docs/b.md");
    tabs[0].text = "unsaved";
    await act("delete", folderAt("/p/docs"));
    const { dialog } = await import("../shell");
    expect(dialog.confirm).toHaveBeenCalledWith("Delete this item?\n\n/p/docs", { title: "Confirm delete", kind: "warning" });
    expect(callsOf("delete_path")).toEqual([{ path: "/p/docs" }]);
    expect(editorState.openTabs.map((tab) => tab.path)).toEqual(["/p/Docs/b.md"]);
    expect(editorState.activeTabId).toBe("t1");
  });

  it("keeps everything when not confirmed", async () => {
    openTabs("/p/a.txt");
    native.confirmAnswer = false;
    await act("delete", fileAt("/p/a.txt"));
    expect(callsOf("delete_path")).toEqual([]);
    expect(editorState.openTabs).toHaveLength(1);
  });

  it("shows the native error and leaves the tabs and the tree", async () => {
    openTabs("/p/a.txt");
    answer("delete_path", () => {
      throw "Path does not exist.";
    });
    await act("delete", fileAt("/p/a.txt"));
    expect(window.alert).toHaveBeenCalledWith("Operation failed.\n\nPath does not exist.");
    expect(editorState.openTabs).toHaveLength(1);
    expect(callsOf("directory_children_start")).toEqual([]);
  });
});

describe("paths the listing could not show exactly", () => {
  it.each([["rename"], ["delete"]])("%s refuses a name holding U+FFFD before any command", async (action) => {
    await act(action, fileAt("/p/a\uFFFD.txt"));
    expect(native.calls).toEqual([]);
    expect(el("path-entry-modal").hidden).toBe(true);
    expect(window.alert).toHaveBeenCalledWith(
      "Operation failed.\n\nThis name holds bytes that are not valid UTF-8, so it cannot be renamed or deleted here.",
    );
  });
});

describe("reveal and copy path", () => {
  it("asks the desktop to show the entry", async () => {
    await act("reveal", fileAt("/p/a.txt"));
    expect(callsOf("reveal_in_explorer")).toEqual([{ path: "/p/a.txt" }]);
  });

  it("writes the path to the clipboard", async () => {
    const writeText = vi.fn(async () => undefined);
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    await act("copy-path", fileAt("/p/a.txt"));
    expect(writeText).toHaveBeenCalledWith("/p/a.txt");
  });

  it("forgets the target once the menu hides", async () => {
    showFolderContextMenu(new MouseEvent("contextmenu"), fileAt("/p/a.txt"));
    expect(el("folder-context-menu").hidden).toBe(false);
    await runFolderAction("reveal");
    await runFolderAction("reveal");
    expect(callsOf("reveal_in_explorer")).toHaveLength(1);
    expect(treeState.folderContextTarget).toBeNull();
  });
});
