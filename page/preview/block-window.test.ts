// @vitest-environment node
import { describe, expect, it } from "vitest";
import { anchorAt, BlockHeights, blocksToPlace, estimateBlockHeight, scrollTopOf } from "./block-window";

function heightsOf(list: number[]): BlockHeights {
  const heights = new BlockHeights();
  for (const height of list) heights.push(height, false);
  return heights;
}

/** The plain sum, to check the tree against. */
const sumBefore = (list: number[], index: number): number => list.slice(0, index).reduce((sum, height) => sum + height, 0);

describe("block heights", () => {
  it("answers tops and the block at a position like a plain sum, across the tree's growth and after changes", () => {
    // 100 blocks make the tree grow several times; odd heights catch an off-by-one in the sums.
    const list = Array.from({ length: 100 }, (_, index) => 10 + ((index * 37) % 23));
    const heights = heightsOf(list);
    for (const [index, height] of [[0, 5], [17, 200], [63, 1], [99, 40]] as const) {
      heights.set(index, height);
      list[index] = height;
    }
    for (let index = 0; index <= list.length; index += 7) expect(heights.top(index)).toBe(sumBefore(list, index));
    expect(heights.total).toBe(sumBefore(list, list.length));
    for (let index = 0; index < list.length; index += 1) {
      const top = sumBefore(list, index);
      expect(heights.indexAt(top)).toBe(index);
      expect(heights.indexAt(top + list[index]! - 0.5)).toBe(index);
    }
    expect(heights.indexAt(-10)).toBe(0);
    expect(heights.indexAt(heights.total + 1000)).toBe(99);
  });

  it.each([
    [40, 5],
    [40, 0],
    [100, 48],
    [9534, 48],
  ])("keeps its sums after a list of %i is cut to %i and grows again", (count, cut) => {
    const list = Array.from({ length: count }, (_, index) => 10 + (index % 13));
    const heights = heightsOf(list);
    heights.truncate(cut);
    expect(heights.total).toBe(sumBefore(list, cut));
    for (const height of list.slice(cut)) heights.push(height, false);
    expect(heights.total).toBe(sumBefore(list, count));
    for (let index = 0; index < count; index += Math.ceil(count / 50)) expect(heights.indexAt(sumBefore(list, index))).toBe(index);
  });

  it("takes a measured height in place of the estimate and knows which are measured", () => {
    const heights = heightsOf([40, 40, 40]);
    heights.set(1, 100);
    expect(heights.isMeasured(1)).toBe(true);
    expect(heights.isMeasured(0)).toBe(false);
    expect(heights.top(2)).toBe(140);
    heights.set(1, 40, false);
    expect(heights.isMeasured(1)).toBe(false);
    expect(heights.total).toBe(120);
  });
});

describe("the blocks to place", () => {
  // Ten blocks of 100 px: a view of 250 px with a margin of 100 px.
  const heights = heightsOf(Array.from({ length: 10 }, () => 100));
  it.each([
    ["at the top", 0, { first: 0, end: 4 }],
    ["in the middle", 420, { first: 3, end: 8 }],
    ["at the end", 750, { first: 6, end: 10 }],
    ["past the end", 5000, { first: 9, end: 10 }],
  ])("%s", (_name, scrollTop, range) => {
    expect(blocksToPlace(heights, scrollTop, 250, 100)).toEqual(range);
  });

  it("places nothing for an empty list", () => {
    expect(blocksToPlace(new BlockHeights(), 0, 500, 100)).toEqual({ first: 0, end: 0 });
  });
});

describe("the anchor at the view's top", () => {
  it.each([
    ["a block above it grows", 1, 300, 30],
    ["a block above it shrinks", 0, 10, 30],
    ["the anchor's own block changes below its offset", 3, 500, 30],
  ])("stays on the same block and offset when %s", (_name, changed, height, offset) => {
    const heights = heightsOf([100, 100, 100, 100, 100]);
    const anchor = anchorAt(heights, 300 + offset);
    expect(anchor).toEqual({ index: 3, offset });
    heights.set(changed, height);
    const scrollTop = scrollTopOf(heights, anchor);
    expect(heights.indexAt(scrollTop)).toBe(3);
    expect(scrollTop - heights.top(3)).toBe(offset);
  });
});

describe("height estimates", () => {
  it.each([
    ["one short line", "Hello\n", 1],
    ["a line wrapping over three rows", `${"x".repeat(250)}\n`, 3],
    ["blank lines count nothing", "a\n\n\nb\n", 2],
    ["a fence counts its lines", "```\none\ntwo\nthree\n```\n", 5],
    ["an empty source still has a row", "", 1],
  ])("%s", (_name, source, rows) => {
    expect(estimateBlockHeight(source, 100, 20, 8)).toBe(rows * 20 + 8);
  });
});
