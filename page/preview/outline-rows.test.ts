// @vitest-environment node
import { describe, expect, it } from "vitest";
import { OutlineRows, rowsBetween, rowTops } from "./outline-rows";

function treeOf(levels: number[]): OutlineRows {
  const tree = new OutlineRows();
  for (const level of levels) tree.add(level);
  return tree;
}

/** The plain reading: a heading's parent is the last heading before it of a lower level. */
function parentByScan(levels: number[], index: number): number {
  for (let before = index - 1; before >= 0; before -= 1) if (levels[before]! < levels[index]!) return before;
  return -1;
}

describe("the contents tree's rows", () => {
  it.each([
    ["flat", [2, 2, 2]],
    ["nested", [1, 2, 3, 2, 1, 2]],
    ["skipped levels", [1, 3, 2, 4, 1]],
    ["deeper first", [3, 1, 2]],
    ["all six", [1, 2, 3, 4, 5, 6, 6, 5, 1]],
  ])("%s: parents, subtrees and ancestry agree with a plain scan", (_name, levels) => {
    const tree = treeOf(levels);
    expect(tree.count).toBe(levels.length);
    levels.forEach((_level, index) => {
      expect(tree.parentOf(index), `parent of ${index}`).toBe(parentByScan(levels, index));
      const descendants = levels.map((_l, other) => other).filter((other) => {
        for (let up = parentByScan(levels, other); up >= 0; up = parentByScan(levels, up)) if (up === index) return true;
        return false;
      });
      expect(tree.hasChildren(index), `children of ${index}`).toBe(descendants.length > 0);
      for (let other = 0; other < levels.length; other += 1) {
        expect(tree.holds(index, other), `${index} holds ${other}`).toBe(descendants.includes(other));
      }
    });
  });

  it.each([
    ["nothing folded", [], [0, 1, 2, 3, 4, 5, 6]],
    ["a parent folded hides its whole subtree", [1], [0, 1, 4, 5, 6]],
    ["a fold inside a folded one changes nothing more", [1, 2], [0, 1, 4, 5, 6]],
    ["the top folded", [0], [0, 5, 6]],
    ["a leaf's fold is no fold", [3, 6], [0, 1, 2, 3, 4, 5, 6]],
  ])("%s", (_name, folded, shown) => {
    // 0 # · 1 ## · 2 ### · 3 #### · 4 ## · 5 # · 6 ##
    const tree = treeOf([1, 2, 3, 4, 2, 1, 2]);
    expect(tree.shownRows((index) => folded.includes(index))).toEqual(shown);
  });

  it("rows with a fold button take its height", () => {
    const tree = treeOf([1, 2, 2, 1]);
    expect([...rowTops([0, 1, 2, 3], tree, { plain: 20, parent: 22 })]).toEqual([0, 22, 42, 62, 82]);
    expect([...rowTops([], tree, { plain: 20, parent: 22 })]).toEqual([0]);
  });

  // Ten rows of 20 px: row p spans [20p, 20p + 20).
  const tops = Array.from({ length: 11 }, (_, position) => position * 20);
  it.each([
    ["the whole list", -100, 1000, 0, 10],
    ["a view inside one row", 45, 50, 2, 3],
    ["on row boundaries", 40, 80, 2, 4],
    ["just past a boundary", 41, 81, 2, 5],
    ["above the list", -300, -100, 0, 0],
    ["below the list", 300, 500, 10, 10],
    ["the last row", 190, 400, 9, 10],
  ])("the rows for %s", (_name, from, to, first, end) => {
    expect(rowsBetween(tops, from, to)).toEqual({ first, end });
  });

  it("an empty list has no rows anywhere", () => {
    expect(rowsBetween([0], -10, 10)).toEqual({ first: 0, end: 0 });
  });
});
