import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell", async () => (await import("../test-support/test-native")).shellMock());
vi.mock("../editor", async (importOriginal) => (await import("../test-support/test-native")).editorMock(await importOriginal()));

import { answer, callsOf, native } from "../test-support/test-native";
import { el } from "../ui";
import { searchFolderDebounced, searchFolderNow } from "./folder-search";
import { explorerState } from "./state";
import { answerListings, entry, resetExplorerTest, treeLines } from "../test-support/test-tree";
import { revealFolderInTree } from "./folder-tree";
import { folderSearchState, treeState } from "./tree-state";
import { openWorkspaceFolder } from "./workspace";

const searchCommands = () =>
  native.calls
    .filter((call) => call.command === "cancel_directory_search" || call.command === "search_directory_entries")
    .map((call) => `${call.command === "cancel_directory_search" ? "cancel" : "search"} ${call.args.requestId}`);

beforeEach(async () => {
  resetExplorerTest();
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
  answerListings({ "/p": ["docs/", "a.md"], "/p/docs": ["api/"], "/p/docs/api": ["v1/"], "/p/docs/api/v1": [] });
  answer("search_directory_entries", [entry("/p", "main.rs"), entry("/p/docs", "api/")]);
  await openWorkspaceFolder("/p");
  // A fresh window: its first request is 1.
  folderSearchState.folderSearchRequestId = 0;
  native.calls = [];
});

afterEach(() => {
  vi.useRealTimers();
});

describe("the search trace", () => {
  it("cancels at every keystroke and searches once, 180 ms after the last", async () => {
    vi.useFakeTimers();
    for (const text of ["a", "ab", "abc"]) searchFolderDebounced(text);
    expect(searchCommands()).toEqual(["cancel 1", "cancel 2", "cancel 3"]);
    expect(treeLines()).toEqual(["12px [Loading...]"]);
    await vi.advanceTimersByTimeAsync(179);
    expect(searchCommands()).toHaveLength(3);
    await vi.advanceTimersByTimeAsync(1);
    expect(searchCommands()).toEqual(["cancel 1", "cancel 2", "cancel 3", "search 3"]);
    expect(callsOf("search_directory_entries")).toEqual([{ path: "/p", query: "abc", showIgnored: false, requestId: 3 }]);
  });

  it("searches at once on Enter and never sends the typed search", async () => {
    vi.useFakeTimers();
    searchFolderDebounced("ma");
    await searchFolderNow(" ma ");
    await vi.advanceTimersByTimeAsync(1000);
    expect(searchCommands()).toEqual(["cancel 1", "cancel 2", "search 2"]);
  });

  it("shows the tree again at once when the query is emptied", async () => {
    vi.useFakeTimers();
    searchFolderDebounced("ma");
    searchFolderDebounced("  ");
    await vi.advanceTimersByTimeAsync(1000);
    expect(searchCommands()).toEqual(["cancel 1", "cancel 2"]);
    expect(treeLines()).toEqual(["8px > docs", "8px a.md"]);
  });

  it("drops a reply that comes after the workspace changed, and older replies", async () => {
    const replies: Array<(entries: unknown) => void> = [];
    answer("search_directory_entries", () => new Promise((resolve) => replies.push(resolve)));
    const first = searchFolderNow("ma");
    const second = searchFolderNow("mai");
    replies[1]([entry("/p", "main.rs")]);
    replies[0]([entry("/p", "stale.rs")]);
    await Promise.all([first, second]);
    expect(folderSearchState.folderSearchResults.map((result) => result.name)).toEqual(["main.rs"]);

    const third = searchFolderNow("x");
    answerListings({ "/q": [] });
    await openWorkspaceFolder("/q");
    replies[2]([entry("/p", "late.rs")]);
    await third;
    expect(folderSearchState.folderSearchResults).toEqual([]);
    expect(treeLines()).toEqual(["12px [No files]"]);
  });

  it("shows a failed search as no results, and ignores an outdated one's failure", async () => {
    answer("search_directory_entries", ({ requestId }: Record<string, unknown>) => {
      throw requestId === 1 ? "DIRECTORY_SEARCH_CANCELLED" : "Path is not a directory.";
    });
    const outdated = searchFolderNow("a");
    await searchFolderNow("b");
    await outdated;
    expect(console.warn).toHaveBeenCalledExactlyOnceWith("Failed to search folder tree.", "Path is not a directory.");
    expect(treeLines()).toEqual(["12px [No results]"]);
  });
});

describe("search results", () => {
  it("groups files and folders with their counts, folders closed until asked", async () => {
    answer("search_directory_entries", [
      entry("/p", "main.rs"),
      entry("/p/src", "<b>x</b>.ts"),
      entry("/p", "docs/"),
      entry("/p", "node_modules/"),
      entry("/p/docs", "api/"),
    ]);
    await searchFolderNow("m");
    expect(treeLines()).toEqual(["# Files2", "8px main.rs", "8px <b>x</b>.ts", "# >Folders2"]);
    const header = el("folder-tree").querySelector<HTMLButtonElement>('[data-search-group="folders"]');
    expect(header?.getAttribute("aria-expanded")).toBe("false");
    header?.click();
    expect(treeLines()).toEqual(["# Files2", "8px main.rs", "8px <b>x</b>.ts", "# vFolders2", "8px > docs", "8px > api"]);
    expect(el("folder-tree").querySelector('[data-search-group="folders"]')?.getAttribute("aria-expanded")).toBe("true");
    const result = el("folder-tree").querySelector<HTMLElement>(".folder-search-result");
    expect(result?.title).toBe("/p/main.rs");
    // A new query closes the folders again.
    await searchFolderNow("ma");
    expect(treeLines().at(-1)).toBe("# >Folders2");
  });

  it("shows the counts of an empty group", async () => {
    answer("search_directory_entries", [entry("/p", "a/"), entry("/p", "b/"), entry("/p", "c/")]);
    await searchFolderNow("x");
    expect(treeLines()).toEqual(["# Files0", "# >Folders3"]);
  });

  it("reveals a folder: the search ends and every folder down to it opens", async () => {
    await searchFolderNow("api");
    el<HTMLInputElement>("folder-search-input").value = "api";
    Element.prototype.scrollIntoView = vi.fn();
    const frame = vi.spyOn(window, "requestAnimationFrame").mockImplementation((callback) => {
      callback(0);
      return 0;
    });
    await revealFolderInTree("/p/docs/api/v1");
    expect(el<HTMLInputElement>("folder-search-input").value).toBe("");
    expect(folderSearchState.folderSearchQuery).toBe("");
    expect([...treeState.expandedFolders]).toEqual(["/p", "/p/docs", "/p/docs/api", "/p/docs/api/v1"]);
    expect(treeLines()).toEqual(["8px v docs", "24px v api", "40px v v1", "60px [No files]", "8px a.md"]);
    expect(document.activeElement).toBe(el("folder-tree").querySelector('[data-path="/p/docs/api/v1"]'));
    frame.mockRestore();
  });

  it.each([["/elsewhere/docs"], ["/P/docs"], ["/pother"]])("does not reveal %j outside the workspace", async (path) => {
    await revealFolderInTree(path);
    expect([...treeState.expandedFolders]).toEqual(["/p"]);
    expect(explorerState.workspacePath).toBe("/p");
  });
});
