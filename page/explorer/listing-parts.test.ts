import { describe, expect, it } from "vitest";
import { readListingInParts, type ListingPart, type ListingReader } from "./listing-parts";
import { flattenTree } from "./tree-lines";
import type { DirectoryEntry } from "./tree-state";

const listing = (count: number): DirectoryEntry[] =>
  Array.from({ length: count }, (_, index) => {
    const isDirectory = index % 7 === 0;
    const name = `${isDirectory ? "d" : "f"}${index}`;
    return { path: `/p/${name}`, name, isDirectory, hasChildren: false };
  });

/** A reader handing out `whole` in parts of the asked sizes, recording each size. */
function reader(whole: DirectoryEntry[], sizes: number[]): ListingReader {
  let next = 0;
  const take = (count: number): ListingPart => {
    const end = Math.min(whole.length, next + Math.max(1, count));
    const entries = whole.slice(next, end);
    sizes.push(entries.length);
    next = end;
    return { listing: end < whole.length ? 7 : null, total: whole.length, entries };
  };
  return {
    start: async (count) => take(count),
    next: async (id, count) => {
      if (id !== 7) throw "The folder listing is no longer held.";
      return take(count);
    },
  };
}

describe("readListingInParts", () => {
  it.each([
    [0, { first: 3, rest: 4 }, [0]],
    [3, { first: 3, rest: 4 }, [3]],
    [4, { first: 3, rest: 4 }, [3, 1]],
    [12, { first: 3, rest: 4 }, [3, 4, 4, 1]],
    [1200, { first: 500, rest: 5000 }, [500, 700]],
  ])("%j entries in parts of %j: the parts joined are the whole listing", async (count, partSizes, expected) => {
    const whole = listing(count);
    const sizes: number[] = [];
    const seen: Array<[number, boolean]> = [];
    const read = await readListingInParts(reader(whole, sizes), (entries, done) => (seen.push([entries.length, done]), true), partSizes);
    expect(read).toEqual(whole);
    expect(sizes).toEqual(expected);
    // Each part shows the list so far; only the last says it is whole.
    expect(seen).toEqual(expected.map((_, index) => [expected.slice(0, index + 1).reduce((a, b) => a + b, 0), index === expected.length - 1]));
  });

  it("makes the same tree as the whole listing, and a tree of the first part starts with the same rows", async () => {
    const whole = listing(50);
    const source = (entries: DirectoryEntry[]) => ({
      folderChildrenCache: new Map([["/p", entries]]),
      expandedFolders: new Set(["/p"]),
      loadingFolders: new Set<string>(),
      showIgnoredFolders: false,
    });
    const firstTrees: string[][] = [];
    const read = await readListingInParts(reader(whole, []), (entries) => {
      firstTrees.push(flattenTree("/p", source(entries)).map((line) => (line.kind === "entry" ? line.entry.path : line.text)));
      return true;
    }, { first: 10, rest: 15 });
    const wholeTree = flattenTree("/p", source(whole)).map((line) => (line.kind === "entry" ? line.entry.path : line.text));
    expect(flattenTree("/p", source(read)).map((line) => (line.kind === "entry" ? line.entry.path : line.text))).toEqual(wholeTree);
    expect(firstTrees.map((tree) => tree.length)).toEqual([10, 25, 40, 50]);
    for (const tree of firstTrees) expect(tree).toEqual(wholeTree.slice(0, tree.length));
  });

  it("asks for each next part before it shows the one at hand", async () => {
    const steps: string[] = [];
    const sizes: number[] = [];
    const inner = reader(listing(25), sizes);
    const logged: ListingReader = {
      start: (count) => (steps.push("start"), inner.start(count)),
      next: (id, count) => (steps.push("ask"), inner.next(id, count)),
    };
    await readListingInParts(logged, (entries) => (steps.push(`show ${entries.length}`), true), { first: 10, rest: 10 });
    expect(steps).toEqual(["start", "ask", "show 10", "ask", "show 20", "show 25"]);
  });

  it("stops reading once told to, and refuses an answer without entries", async () => {
    const sizes: number[] = [];
    // The part asked for before the answer came is the last one read.
    const read = await readListingInParts(reader(listing(50), sizes), (entries) => entries.length < 20, { first: 10, rest: 10 });
    expect(sizes).toEqual([10, 10, 10]);
    expect(read).toHaveLength(20);
    const broken: ListingReader = { start: async () => ({ listing: null, total: 0 }) as unknown as ListingPart, next: async () => ({ listing: null, total: 0, entries: [] }) };
    await expect(readListingInParts(broken, () => true)).rejects.toThrow("The folder listing answered no entries.");
  });

  it.each([
    ["read on", true, "The folder listing is no longer held."],
    // The part asked for is not waited for, and its failure goes unseen.
    ["told to stop", false, null],
  ])("fails when a held listing is gone, unless %s", async (_label, goOn, failure) => {
    const gone: ListingReader = { start: async () => ({ listing: 3, total: 9, entries: listing(2) }), next: async () => Promise.reject("The folder listing is no longer held.") };
    const read = readListingInParts(gone, () => goOn);
    if (failure === null) await expect(read).resolves.toHaveLength(2);
    else await expect(read).rejects.toBe(failure);
  });
});
