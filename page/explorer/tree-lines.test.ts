import { describe, expect, it } from "vitest";
import { addEntryLines, flattenTree, linesInView, type TreeLine } from "./tree-lines";
import type { DirectoryEntry } from "./tree-state";

function entry(folder: string, name: string): DirectoryEntry {
  const isDirectory = name.endsWith("/");
  const bare = isDirectory ? name.slice(0, -1) : name;
  return { path: `${folder}/${bare}`, name: bare, isDirectory, hasChildren: isDirectory };
}

const shown = (lines: TreeLine[]) =>
  lines.map((line) => `${line.depth} ${line.kind === "entry" ? `${line.open ? "v " : ""}${line.entry.name}` : `[${line.text}]`}`);

describe("flattenTree", () => {
  const cache = new Map<string, DirectoryEntry[]>([
    ["/p", ["src/", "empty/", "node_modules/", "wait/", "a.txt"].map((name) => entry("/p", name))],
    ["/p/src", ["lib/", "main.rs"].map((name) => entry("/p/src", name))],
    ["/p/src/lib", [entry("/p/src/lib", "mod.rs")]],
    ["/p/empty", []],
    ["/p/node_modules", [entry("/p/node_modules", "x.js")]],
  ]);
  const expanded = new Set(["/p", "/p/src", "/p/src/lib", "/p/empty", "/p/wait", "/p/node_modules"]);

  it.each([
    [false, ["0 v src", "1 v lib", "2 mod.rs", "1 main.rs", "0 v empty", "1 [emptyFolder]", "0 v wait", "1 [loading]", "0 a.txt"]],
    [true, ["0 v src", "1 v lib", "2 mod.rs", "1 main.rs", "0 v empty", "1 [emptyFolder]", "0 v node_modules", "1 x.js", "0 v wait", "1 [loading]", "0 a.txt"]],
  ])("lists every expanded folder below its row (ignored shown: %j)", (showIgnoredFolders, lines) => {
    const source = { folderChildrenCache: cache, expandedFolders: expanded, loadingFolders: new Set(["/p/wait"]), showIgnoredFolders };
    expect(shown(flattenTree("/p", source))).toEqual(lines);
  });

  it("walks a chain of 3,000 expanded folders without running out of stack", () => {
    const chain = new Map<string, DirectoryEntry[]>();
    const open = new Set<string>();
    let folder = "/p";
    for (let level = 0; level < 3000; level += 1) {
      chain.set(folder, [entry(folder, "d/")]);
      open.add(`${folder}/d`);
      folder = `${folder}/d`;
    }
    chain.set(folder, [entry(folder, "end.txt")]);
    const lines = flattenTree("/p", { folderChildrenCache: chain, expandedFolders: open, loadingFolders: new Set(), showIgnoredFolders: false });
    expect(lines).toHaveLength(3001);
    expect(shown(lines.slice(-1))).toEqual(["3000 end.txt"]);
  });
});

describe("addEntryLines", () => {
  // The whole listings; a folder's listing arrives in parts of `size` entries.
  const whole = new Map<string, DirectoryEntry[]>([
    ["/p", ["a/", "b/", "node_modules/", ...Array.from({ length: 7 }, (_, index) => `f${index}.txt`)].map((name) => entry("/p", name))],
    ["/p/a", ["x/", "one.txt", "two.txt", "node_modules/", "three.txt"].map((name) => entry("/p/a", name))],
    ["/p/a/x", [entry("/p/a/x", "deep.txt")]],
    ["/p/b", [entry("/p/b", "b.txt")]],
    ["/p/hidden", ["node_modules/", "vendor/", "c.txt"].map((name) => entry("/p/hidden", name))],
  ]);
  const source = (cache: Map<string, DirectoryEntry[]>, expanded: string[]) => ({
    folderChildrenCache: cache,
    expandedFolders: new Set(["/p", ...expanded]),
    loadingFolders: new Set<string>(),
    showIgnoredFolders: false,
  });

  it.each([
    ["the workspace folder", "/p", ["/p/a", "/p/a/x"], 3],
    ["an open folder in the middle", "/p/a", ["/p/a", "/p/a/x", "/p/b"], 2],
    ["an open folder, one entry at a time", "/p/a", ["/p/a", "/p/b"], 1],
  ])("parts of %s join to the lines of the whole listing", (_label, folder, expanded, size) => {
    const cache = new Map(whole);
    const list = whole.get(folder)!;
    cache.set(folder, list.slice(0, size));
    const lines = flattenTree("/p", source(cache, expanded));
    for (let from = size; from < list.length; from += size) {
      const added = list.slice(from, from + size);
      cache.set(folder, list.slice(0, from + size));
      const before = lines.length;
      const placed = addEntryLines(lines, "/p", folder, added, source(cache, expanded));
      const whole = flattenTree("/p", source(cache, expanded));
      expect(lines).toEqual(whole);
      // The new lines are exactly those the whole flattening has at that place.
      expect(placed).toEqual({ at: placed!.at, count: lines.length - before });
      expect(lines.slice(placed!.at, placed!.at + placed!.count).map((line) => line.kind === "entry" && line.entry.path)).toEqual(
        added.filter((one) => one.name !== "node_modules").map((one) => one.path),
      );
    }
    expect(lines).toEqual(flattenTree("/p", source(whole, expanded)));
  });

  it("leaves the lines of a closed folder and of hidden entries as they are, and makes a message row's folder anew", () => {
    const unchanged = (lines: TreeLine[], folder: string, added: DirectoryEntry[], from: ReturnType<typeof source>) => {
      const before = [...lines];
      expect(addEntryLines(lines, "/p", folder, added, from)?.count).toBe(0);
      expect(lines).toEqual(before);
    };
    const lines = flattenTree("/p", source(whole, []));
    unchanged(lines, "/p/a", [entry("/p/a", "more.txt")], source(whole, []));
    const withHidden = new Map(whole).set("/p/hidden", [entry("/p/hidden", "c.txt")]);
    const root = new Map(whole).set("/p", [entry("/p", "hidden/")]);
    for (const [name, value] of withHidden) if (name !== "/p") root.set(name, value);
    const shownLines = flattenTree("/p", source(root, ["/p/hidden"]));
    unchanged(shownLines, "/p/hidden", [entry("/p/hidden", "node_modules/")], source(root, ["/p/hidden"]));
    const empty = new Map(root).set("/p/hidden", []);
    const emptyLines = flattenTree("/p", source(empty, ["/p/hidden"]));
    expect(shown(emptyLines)).toEqual(["0 v hidden", "1 [emptyFolder]"]);
    expect(addEntryLines(emptyLines, "/p", "/p/hidden", [entry("/p/hidden", "c.txt")], source(empty, ["/p/hidden"]))).toBeNull();
  });
});

describe("linesInView", () => {
  it.each([
    ["before layout: the first lines", 1000, { scrollTop: 0, height: 0, lineHeight: 0 }, { first: 0, end: 200 }],
    ["laid out, no line measured yet: one line to measure", 1000, { scrollTop: 0, height: 260, lineHeight: 0 }, { first: 0, end: 1 }],
    ["laid out, nothing to draw yet", 0, { scrollTop: 0, height: 260, lineHeight: 0 }, { first: 0, end: 0 }],
    ["at the top", 100000, { scrollTop: 0, height: 260, lineHeight: 26 }, { first: 0, end: 40 }],
    ["in the middle", 100000, { scrollTop: 26 * 5000, height: 260, lineHeight: 26 }, { first: 4970, end: 5040 }],
    ["scrolled past a shrunk end", 100, { scrollTop: 26 * 5000, height: 260, lineHeight: 26 }, { first: 60, end: 100 }],
    ["fewer lines than fit", 5, { scrollTop: 0, height: 260, lineHeight: 26 }, { first: 0, end: 5 }],
  ])("%s", (_label, count, view, range) => {
    expect(linesInView(count, view, 30, 200)).toEqual(range);
  });
});
