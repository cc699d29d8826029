// @vitest-environment node
import { describe, expect, it } from "vitest";
import { HeightIndex } from "./height-index";
import { nextDrawnRange, rowsOnScreen, rowsToDraw } from "./visible-rows";

/** The same answers by walking the heights one by one. */
function naiveTop(heights: number[], row: number): number {
  return heights.slice(0, row - 1).reduce((sum, height) => sum + height, 0);
}

function naiveRowAt(heights: number[], y: number): number {
  let top = 0;
  for (let row = 1; row <= heights.length; row += 1) {
    top += heights[row - 1]!;
    if (y < top) return row;
  }
  return heights.length;
}

describe("HeightIndex", () => {
  it("answers by division while every row has the default height", () => {
    const index = new HeightIndex(20000, 24);
    expect(index.uniform).toBe(true);
    expect(index.topOf(1)).toBe(0);
    expect(index.topOf(10001)).toBe(240000);
    expect(index.totalHeight).toBe(480000);
    expect(index.rowAt(-5)).toBe(1);
    expect(index.rowAt(23.9)).toBe(1);
    expect(index.rowAt(24)).toBe(2);
    expect(index.rowAt(10_000_000)).toBe(20000);
  });

  it("matches a plain walk over mixed measured heights", () => {
    const heights = Array.from({ length: 257 }, (_, i) => (i % 7 === 0 ? 72 : i % 5 === 0 ? 48 : 24));
    const index = new HeightIndex(heights.length, 24);
    heights.forEach((height, i) => index.setHeight(i + 1, height));
    expect(index.uniform).toBe(false);
    for (const row of [1, 2, 7, 8, 64, 128, 200, 257, 258]) expect(index.topOf(row), `top of ${row}`).toBe(naiveTop(heights, row));
    for (const y of [0, 1, 71.9, 72, 95, 1000, 5000, 7777, naiveTop(heights, 258) - 1, 1e9]) {
      expect(index.rowAt(y), `row at ${y}`).toBe(naiveRowAt(heights, y));
    }
  });

  it("keeps the sums right when a height changes again", () => {
    const index = new HeightIndex(10, 20);
    index.setHeight(3, 60);
    index.setHeight(3, 40);
    expect(index.setHeight(3, 40)).toBe(false);
    expect(index.topOf(4)).toBe(80);
    expect(index.totalHeight).toBe(220);
  });

  it.each([
    { name: "Enter splits a row", start: 3, remove: 1, insert: 2, rows: 11, topOf6: 24 * 5 },
    { name: "rows deleted", start: 2, remove: 3, insert: 1, rows: 8, topOf6: 24 * 4 + 60 },
    { name: "rows appended at the end", start: 11, remove: 0, insert: 2, rows: 12, topOf6: 24 * 4 + 60 },
    { name: "everything replaced", start: 1, remove: 10, insert: 1, rows: 1, topOf6: 24 },
  ])("splice: $name keeps the heights after the edit", ({ start, remove, insert, rows, topOf6 }) => {
    const index = new HeightIndex(10, 24);
    index.setHeight(5, 60);
    index.splice(start, remove, insert);
    expect(index.rows).toBe(rows);
    expect(index.topOf(6)).toBe(topOf6);
  });
});

describe("visible rows", () => {
  const view = { scrollTop: 24 * 1000, viewHeight: 24 * 30, paddingTop: 18 };

  it("finds the rows on screen and grows them by the margin", () => {
    const index = new HeightIndex(5000, 24);
    expect(rowsOnScreen(index, view)).toEqual({ first: 1000, last: 1030 });
    expect(rowsToDraw(index, view, 50)).toEqual({ first: 950, last: 1080 });
    expect(rowsToDraw(index, { scrollTop: 0, viewHeight: 720, paddingTop: 18 }, 50)).toEqual({ first: 1, last: 80 });
    expect(rowsToDraw(new HeightIndex(3, 24), view, 50)).toEqual({ first: 1, last: 3 });
  });

  it("keeps the drawn range for a small scroll and moves it for a large one", () => {
    const index = new HeightIndex(5000, 24);
    const drawn = rowsToDraw(index, view, 40);
    expect(nextDrawnRange(drawn, index, { ...view, scrollTop: view.scrollTop + 24 * 20 }, 40)).toBe(drawn);
    expect(nextDrawnRange(drawn, index, { ...view, scrollTop: view.scrollTop + 24 * 35 }, 40)).toEqual({ first: 995, last: 1105 });
    expect(nextDrawnRange(drawn, new HeightIndex(900, 24), view, 40).last).toBe(900);
  });
});
