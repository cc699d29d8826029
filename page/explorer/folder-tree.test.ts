import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell", async () => (await import("../test-support/test-native")).shellMock());
vi.mock("../editor", async (importOriginal) => (await import("../test-support/test-native")).editorMock(await importOriginal()));

import { answer, callsOf } from "../test-support/test-native";
import { el, part } from "../ui";
import { editorState } from "../editor/state";
import { makeUntitledTab } from "../editor/tab-record";
import { loadFolderChildren, markActiveFileInTree, renderFolderTree, toggleFolderExpanded } from "./folder-tree";
import { explorerState, sidebarState } from "./state";
import { treeState } from "./tree-state";
import { answerListingParts, answerListings, entry, resetExplorerTest, treeLines } from "../test-support/test-tree";
import { refreshFolderTree, reloadFolderTree } from "./tree-reload";
import { closeWorkspaceFolder, openWorkspaceFolder, restoreWorkspace } from "./workspace";

beforeEach(() => {
  resetExplorerTest();
  vi.clearAllMocks();
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
});

const row = (path: string) =>
  [...el("folder-tree").querySelectorAll<HTMLElement>(".folder-tree-row")].find((candidate) => candidate.dataset.path === path) ?? null;

describe("workspace", () => {
  it("opens a folder as a tree, folders first, and stores it with the width", async () => {
    answerListings({ "/p/proj": ["src/", "node_modules/", "a.md", "B.txt"] });
    const opening = openWorkspaceFolder("/p/proj");
    expect(treeLines()).toEqual(["12px [Loading...]"]);
    await opening;
    expect(el("folder-root-name").textContent).toBe("proj");
    expect(part("workspace-shell").dataset.sidebarVisible).toBe("true");
    expect(el("folder-sidebar").dataset.visible).toBe("true");
    expect(treeLines()).toEqual(["8px > src", "8px a.md", "8px B.txt"]);
    expect(callsOf("save_workspace_state")).toEqual([{ workspacePath: "/p/proj", sidebarWidth: 260 }]);
    expect(row("/p/proj/src")?.dataset).toMatchObject({ directory: "true", expanded: "false", active: "false" });
    expect(row("/p/proj/a.md")?.querySelector<HTMLElement>(".folder-tree-entry-icon")?.dataset.kind).toBe("text");
  });

  it("closes the workspace: the sidebar goes and the store forgets the folder", async () => {
    answerListings({ "/p": ["a.txt"] });
    await openWorkspaceFolder("/p");
    closeWorkspaceFolder();
    expect(el("folder-tree").children).toHaveLength(0);
    expect(el("folder-root-name").textContent).toBe("");
    expect(part("workspace-shell").dataset.sidebarVisible).toBe("false");
    expect(callsOf("save_workspace_state").at(-1)).toEqual({ workspacePath: null, sidebarWidth: 260 });
  });

  it.each([
    [{ workspacePath: "/p", sidebarWidth: 100 }, "/p", 180],
    [{ workspacePath: "", sidebarWidth: 333.6 }, null, 334],
    [{ workspacePath: null, sidebarWidth: null }, null, 260],
  ])("restores %j", async (stored, workspace, width) => {
    answer("saved_app_state", stored);
    answerListings({ "/p": [] });
    await restoreWorkspace();
    await vi.waitFor(() => expect(explorerState.workspacePath).toBe(workspace));
    expect(sidebarState.sidebarWidth).toBe(width);
    if (typeof stored.sidebarWidth === "number") {
      expect(document.documentElement.style.getPropertyValue("--sidebar-width")).toBe(`${width}px`);
    }
  });

  it("restores from the state the start read, without asking for it again", async () => {
    answerListings({ "/p": [] });
    await restoreWorkspace(Promise.resolve({ workspacePath: "/p", sidebarWidth: 300 }));
    await vi.waitFor(() => expect(explorerState.workspacePath).toBe("/p"));
    expect(sidebarState.sidebarWidth).toBe(300);
    expect(callsOf("saved_app_state")).toHaveLength(0);
  });

  it("starts without a workspace when the state cannot be read", async () => {
    answer("saved_app_state", () => {
      throw "Permission denied (os error 13)";
    });
    await restoreWorkspace();
    expect(explorerState.workspacePath).toBeNull();
    expect(console.warn).toHaveBeenCalledWith("Failed to restore workspace.", "Permission denied (os error 13)");
  });
});

describe("tree rows", () => {
  beforeEach(() => {
    answerListings({
      "/p": ["src/", "empty/", "node_modules/", "a.txt", "A.txt"],
      "/p/src": ["lib/", "main.rs"],
      "/p/src/lib": ["mod.rs"],
      "/p/empty": [],
      "/p/node_modules": ["x.js"],
    });
  });

  it("expands and collapses folders, listing each one once", async () => {
    await openWorkspaceFolder("/p");
    await toggleFolderExpanded("/p/src");
    await toggleFolderExpanded("/p/src/lib");
    await toggleFolderExpanded("/p/empty");
    expect(treeLines()).toEqual([
      "8px v src",
      "24px v lib",
      "40px mod.rs",
      "24px main.rs",
      "8px v empty",
      "28px [No files]",
      "8px a.txt",
      "8px A.txt",
    ]);
    expect(row("/p/src")?.dataset.expanded).toBe("true");
    await toggleFolderExpanded("/p/src");
    expect(treeLines()).toEqual(["8px > src", "8px v empty", "28px [No files]", "8px a.txt", "8px A.txt"]);
    await toggleFolderExpanded("/p/src");
    expect(callsOf("directory_children_start").map((args) => args.path)).toEqual(["/p", "/p/src", "/p/src/lib", "/p/empty"]);
  });

  it("shows a folder that cannot be listed as empty, after a warning", async () => {
    await openWorkspaceFolder("/p");
    await loadFolderChildren("/p/gone");
    expect(console.warn).toHaveBeenCalledWith("Failed to load directory: /p/gone", "Path is not a directory.");
  });

  it("marks the active tab's file by its exact path", async () => {
    editorState.openTabs = [{ ...makeUntitledTab("t1"), path: "/p/A.txt" }, { ...makeUntitledTab("t2"), path: "/p/a.txt" }];
    editorState.activeTabId = "t1";
    await openWorkspaceFolder("/p");
    expect([row("/p/a.txt")?.dataset.active, row("/p/A.txt")?.dataset.active]).toEqual(["false", "true"]);
    editorState.activeTabId = "t2";
    markActiveFileInTree();
    expect([row("/p/a.txt")?.dataset.active, row("/p/A.txt")?.dataset.active]).toEqual(["true", "false"]);
  });

  it("shows ignored folders only when asked, and lists the expanded folders again", async () => {
    await openWorkspaceFolder("/p");
    await toggleFolderExpanded("/p/src");
    expect(row("/p/node_modules")).toBeNull();
    explorerState.showIgnoredFolders = true;
    await reloadFolderTree();
    expect(row("/p/node_modules")).not.toBeNull();
    expect(row("/p/src/main.rs")).not.toBeNull();
    expect(callsOf("directory_children_start").slice(-2)).toEqual([
      { path: "/p", showIgnored: true, count: 500 },
      { path: "/p/src", showIgnored: true, count: 500 },
    ]);
  });

  it("puts every name on the page as text", async () => {
    const name = "<img src=x onerror=alert(1)>.txt";
    answerListings({ "/p": [name] });
    await openWorkspaceFolder("/p");
    expect(el("folder-tree").querySelector("img")).toBeNull();
    expect(row(`/p/${name}`)?.textContent).toBe(name);
  });

  it("keeps the focused row focused across a redraw", async () => {
    await openWorkspaceFolder("/p");
    row("/p/src")?.focus();
    renderFolderTree();
    expect(document.activeElement).toBe(row("/p/src"));
  });
});

describe("a folder of 100,000 files", () => {
  const names = Array.from({ length: 100000 }, (_, index) => `file${String(index).padStart(6, "0")}.txt`);

  afterEach(() => {
    vi.restoreAllMocks();
    Reflect.deleteProperty(el("folder-tree"), "clientHeight");
  });

  /** The tree laid out 520 px high with rows of 26 px, as in the window. */
  function layOut(): HTMLElement {
    const tree = el("folder-tree");
    Object.defineProperty(tree, "clientHeight", { configurable: true, get: () => 520 });
    vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockReturnValue(26);
    return tree;
  }

  it("draws only the rows near the screen, and others as the tree scrolls", async () => {
    answerListings({ "/big": names });
    const tree = layOut();
    await openWorkspaceFolder("/big");
    expect(treeLines()).toEqual(names.slice(0, 50).map((name) => `8px ${name}`));
    expect(tree.style.getPropertyValue("--tree-lines-below")).toBe(`${(100000 - 50) * 26}px`);
    tree.scrollTop = 26 * 60000;
    tree.dispatchEvent(new Event("scroll"));
    await new Promise((resolve) => requestAnimationFrame(resolve));
    await new Promise((resolve) => requestAnimationFrame(resolve));
    expect(treeLines()).toEqual(names.slice(59970, 60050).map((name) => `8px ${name}`));
    expect(tree.style.getPropertyValue("--tree-lines-above")).toBe(`${59970 * 26}px`);
    expect(tree.style.getPropertyValue("--tree-lines-below")).toBe(`${(100000 - 60050) * 26}px`);
  });

  it("stands for the whole listing from its first part on, busy until the rest came, and draws lines scrolled to once they come", async () => {
    const total = 1500;
    const parts: Array<() => void> = [];
    answer("directory_children_start", ({ count }: Record<string, unknown>) => ({
      listing: 1,
      total,
      entries: names.slice(0, Number(count)).map((name) => entry("/big", name)),
    }));
    let next = 500;
    answer("directory_children_part", ({ count }: Record<string, unknown>) =>
      new Promise((resolve) => parts.push(() => {
        const from = next;
        next = Math.min(total, from + Number(count));
        resolve({ listing: next < total ? 1 : null, total, entries: names.slice(from, next).map((name) => entry("/big", name)) });
      })));
    const tree = layOut();
    const opening = openWorkspaceFolder("/big");
    await vi.waitFor(() => expect(parts).toHaveLength(1));
    expect(tree.getAttribute("aria-busy")).toBe("true");
    expect(tree.style.getPropertyValue("--tree-lines-below")).toBe(`${(total - 50) * 26}px`);
    // Scrolled to lines that have not come: nothing is drawn there yet, the height stays.
    tree.scrollTop = 26 * 1200;
    tree.dispatchEvent(new Event("scroll"));
    await new Promise((resolve) => requestAnimationFrame(resolve));
    expect(treeLines()).toEqual([]);
    expect(Number.parseFloat(tree.style.getPropertyValue("--tree-lines-above")) + Number.parseFloat(tree.style.getPropertyValue("--tree-lines-below"))).toBe(total * 26);
    for (let asked = 1; next < total; asked += 1) {
      await vi.waitFor(() => expect(parts).toHaveLength(asked));
      parts[asked - 1]!();
    }
    await opening;
    expect(tree.getAttribute("aria-busy")).toBe("false");
    expect(treeLines()).toEqual(names.slice(1170, 1250).map((name) => `8px ${name}`));
    expect(tree.style.getPropertyValue("--tree-lines-below")).toBe(`${(total - 1250) * 26}px`);
  });

  it("leaves the drawn rows as they are while later parts of a long listing land below them", async () => {
    answerListings({ "/big": names });
    const tree = layOut();
    // Each batch of changes that draws rows: the first part draws them once.
    let draws = 0;
    const observer = new MutationObserver((records) => {
      if (records.some((record) => [...record.addedNodes].some((node) => node instanceof HTMLElement && node.dataset.path !== undefined))) draws += 1;
    });
    observer.observe(tree, { childList: true });
    await openWorkspaceFolder("/big");
    await Promise.resolve();
    observer.disconnect();
    expect(draws).toBe(1);
    expect(treeLines()).toEqual(names.slice(0, 50).map((name) => `8px ${name}`));
    expect(tree.style.getPropertyValue("--tree-lines-below")).toBe(`${(100000 - 50) * 26}px`);
  });

  it("draws the rows again when a later part lands above them", async () => {
    const files = names.slice(0, 600);
    answerListings({ "/big": ["deep/", ...files], "/big/deep": names.slice(0, 1000) });
    const tree = layOut();
    await openWorkspaceFolder("/big");
    tree.scrollTop = 26 * 560;
    tree.dispatchEvent(new Event("scroll"));
    await new Promise((resolve) => requestAnimationFrame(resolve));
    await toggleFolderExpanded("/big/deep");
    // Lines 530-609 are the deep folder's entries from its second part on,
    // where its first part had put the workspace's files.
    expect(treeLines()).toEqual(names.slice(529, 609).map((name) => `24px ${name}`));
  });

  it("brings a far folder's row into the drawn part when it is revealed", async () => {
    const { revealFolderInTree } = await import("./folder-tree");
    answerListings({ "/big": [...names.slice(0, 50000), "deep/", ...names.slice(50000)], "/big/deep": ["x.txt"] });
    const tree = layOut();
    HTMLElement.prototype.scrollIntoView = vi.fn();
    await openWorkspaceFolder("/big");
    await revealFolderInTree("/big/deep");
    await new Promise((resolve) => requestAnimationFrame(resolve));
    expect(document.activeElement).toBe(row("/big/deep"));
    expect(row("/big/deep/x.txt")).not.toBeNull();
    expect(tree.children.length).toBeLessThan(200);
  });
});

describe("refreshFolderTree", () => {
  it("lists the workspace and every expanded folder again while the button is busy", async () => {
    answerListings({ "/p": ["src/"], "/p/src": ["a.rs"] });
    await openWorkspaceFolder("/p");
    await toggleFolderExpanded("/p/src");
    answerListings({ "/p": ["src/", "new.txt"], "/p/src": ["a.rs", "b.rs"] });
    const button = el<HTMLButtonElement>("refresh-folder-tree");
    const refreshing = refreshFolderTree();
    expect(button.disabled).toBe(true);
    expect(button.getAttribute("aria-busy")).toBe("true");
    // A second press while it runs does nothing.
    await refreshFolderTree();
    await refreshing;
    expect(button.dataset.loading).toBe("false");
    expect(treeLines()).toEqual(["8px v src", "24px a.rs", "24px b.rs", "8px new.txt"]);
    expect(callsOf("directory_children_start").map((args) => args.path)).toEqual(["/p", "/p/src", "/p", "/p/src"]);
  });

  it("shows the first part's rows before the listing is whole, and drops parts of an outdated listing", async () => {
    const parts: Array<(names: string[]) => void> = [];
    let starts = 0;
    answer("directory_children_start", () => {
      starts += 1;
      return { listing: starts, total: 3, entries: [entry("/p", starts === 1 ? "a.txt" : "new.txt")] };
    });
    answer("directory_children_part", ({ listing }: Record<string, unknown>) =>
      new Promise((resolve) => parts.push((names) => resolve({ listing: null, total: 3, entries: names.map((name) => entry("/p", `${listing}${name}`)) }))));
    const first = openWorkspaceFolder("/p");
    await vi.waitFor(() => expect(parts).toHaveLength(1));
    expect(treeLines()).toEqual(["8px a.txt"]);
    parts[0]!(["b.txt", "c.txt"]);
    await first;
    expect(treeLines()).toEqual(["8px a.txt", "8px 1b.txt", "8px 1c.txt"]);
    // Listed again while its older listing still reads: the older parts are dropped.
    treeState.folderChildrenCache.delete("/p");
    const older = loadFolderChildren("/p");
    await vi.waitFor(() => expect(parts).toHaveLength(2));
    const newer = loadFolderChildren("/p");
    await vi.waitFor(() => expect(parts).toHaveLength(3));
    parts[1]!(["stale.txt"]);
    await older;
    expect(treeLines()).toEqual(["8px new.txt"]);
    parts[2]!(["z.txt"]);
    await newer;
    expect(treeLines()).toEqual(["8px new.txt", "8px 3z.txt"]);
  });

  it("drops a listing that comes after the workspace changed", async () => {
    let release: (names: string[]) => void = () => undefined;
    answerListingParts(({ path }) =>
      path === "/old" ? new Promise((resolve) => (release = (names) => resolve(names.map((name) => entry("/old", name))))) : [],
    );
    const old = openWorkspaceFolder("/old");
    await openWorkspaceFolder("/new");
    release(["stale.txt"]);
    await old;
    expect(treeLines()).toEqual(["12px [No files]"]);
  });
});

describe("the ignored-folders button", () => {
  it.each([
    [true, "true", "hideIgnoredFolders", "Hide ignored folders", "eye"],
    [false, "false", "showIgnoredFolders", "Show ignored folders", "eye-off"],
  ])("shown %j: stored %j, key %j, label %j, icon %j", async (shown, stored, key, label, icon) => {
    const { applyIgnoredFoldersToggle } = await import("./ignored-toggle");
    explorerState.showIgnoredFolders = shown;
    applyIgnoredFoldersToggle();
    const button = el("toggle-ignored-folders");
    expect(localStorage.getItem("editor.showIgnoredFolders")).toBe(stored);
    expect(button.dataset).toMatchObject({ active: stored, tooltipKey: key });
    expect(button.getAttribute("aria-label")).toBe(label);
    expect(button.querySelector("svg")?.dataset.lucide).toBe(icon);
  });
});
