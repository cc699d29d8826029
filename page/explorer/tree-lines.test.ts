import { describe, expect, it } from "vitest";
import { flattenTree, linesInView, type TreeLine } from "./tree-lines";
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

describe("linesInView", () => {
  it.each([
    ["before layout: the first lines", 1000, { scrollTop: 0, height: 0, lineHeight: 0 }, { first: 0, end: 200 }],
    ["at the top", 100000, { scrollTop: 0, height: 260, lineHeight: 26 }, { first: 0, end: 40 }],
    ["in the middle", 100000, { scrollTop: 26 * 5000, height: 260, lineHeight: 26 }, { first: 4970, end: 5040 }],
    ["scrolled past a shrunk end", 100, { scrollTop: 26 * 5000, height: 260, lineHeight: 26 }, { first: 60, end: 100 }],
    ["fewer lines than fit", 5, { scrollTop: 0, height: 260, lineHeight: 26 }, { first: 0, end: 5 }],
  ])("%s", (_label, count, view, range) => {
    expect(linesInView(count, view, 30, 200)).toEqual(range);
  });
});
