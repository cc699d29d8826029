// @vitest-environment node
import { describe, expect, it } from "vitest";
import { LineIndex } from "../model/line-index";
import { anchorOfRecordOffset, estimatedRows, lineCells, recordOffsetOf, snapToRows, WrapHeights, type WrapMetrics } from "./wrap-heights";
import { chooseWrapSpan, wrapMarginLines, wrapSpanServes, wrapWholeDocumentLines } from "./wrap-layout";

const metrics: WrapMetrics = { columns: 10, rowHeight: 20, tabSize: 4 };

function heightsOf(lines: string[]): WrapHeights {
  const text = lines.join("\n");
  return new WrapHeights(text, LineIndex.of(text), metrics);
}

/** Every line's height, read back one by one. */
function allHeights(heights: WrapHeights): number[] {
  return Array.from({ length: heights.index.rows }, (_, index) => heights.index.heightOf(index + 1));
}

describe("the estimate of a wrapped line", () => {
  it.each([
    ["", 1],
    ["abc", 1],
    ["x".repeat(10), 1],
    ["x".repeat(11), 2],
    ["x".repeat(30), 3],
    ["\tx", 1],
    ["ab\tcd\t\tx", 2], // ab→4, cd→8, tab→12, x: 13 cells
    ["\t\t\tx", 2],
  ])("%j takes %i rows at 10 columns", (line, rows) => {
    expect(estimatedRows(lineCells(line, 0, line.length, 4), 10)).toBe(rows);
  });

  it("counts the cells of a line inside a longer text only", () => {
    const text = "\t\t\t\nab\tc\n";
    expect(lineCells(text, 4, 8, 4)).toBe(5);
    expect(lineCells(text, 0, 3, 8)).toBe(24);
    // Tabs before and after the range count for nothing.
    expect(lineCells("x\tyz\t", 2, 4, 4)).toBe(2);
  });

  it.each([
    [0, 20],
    [19, 20],
    [31, 40],
    [59.4, 60],
  ])("a measured height of %d px is held as %d px of whole rows", (height, held) => {
    expect(snapToRows(height, 20)).toBe(held);
  });
});

describe("WrapHeights", () => {
  it("starts from the estimates and takes measured heights", () => {
    const heights = heightsOf(["short", "x".repeat(25), "", "x".repeat(10)]);
    expect(allHeights(heights)).toEqual([20, 60, 20, 20]);
    expect(heights.isMeasured(2)).toBe(false);
    // The browser broke line 2 at a space: one row more than the estimate.
    expect(heights.measure(2, 80)).toBe(true);
    expect(heights.measure(4, 20)).toBe(false);
    expect(heights.isMeasured(2)).toBe(true);
    expect(heights.index.topOf(3)).toBe(100);
    expect(heights.index.totalHeight).toBe(140);
    expect(heights.rowsAround(2, 3)).toEqual({ before: 1, after: 1 });
    expect(heights.rowsAround(3, 4)).toEqual({ before: 5, after: 0 });
  });

  it.each([
    { name: "a line typed longer", edit: (lines: string[]) => (lines[2] = "y".repeat(35)), splice: { startRow: 3, removeRowCount: 1, insertRowCount: 1 } },
    { name: "a line split in two", edit: (lines: string[]) => lines.splice(2, 1, "y".repeat(12), "z"), splice: { startRow: 3, removeRowCount: 1, insertRowCount: 2 } },
    { name: "three lines joined", edit: (lines: string[]) => lines.splice(1, 3, "joined"), splice: { startRow: 2, removeRowCount: 3, insertRowCount: 1 } },
  ])("follows $name: the edited lines are estimated anew, the others keep their measured heights", ({ edit, splice }) => {
    const lines = Array.from({ length: 8 }, (_, index) => "x".repeat(index * 4));
    const heights = heightsOf(lines);
    for (let line = 1; line <= 8; line += 1) heights.measure(line, 40);
    const next = [...lines];
    edit(next);
    const text = next.join("\n");
    heights.follow(text, LineIndex.of(text), splice);
    const fresh = new WrapHeights(text, LineIndex.of(text), metrics);
    const insertedEnd = splice.startRow + splice.insertRowCount;
    for (let line = 1; line <= next.length; line += 1) {
      const edited = line >= splice.startRow && line < insertedEnd;
      expect(heights.index.heightOf(line), `line ${line}`).toBe(edited ? fresh.index.heightOf(line) : 40);
      expect(heights.isMeasured(line), `line ${line}`).toBe(!edited);
    }
    expect(heights.index.rows).toBe(next.length);
    expect(heights.text).toBe(text);
  });

  it("keeps an anchored line where it was when lines above it are measured", () => {
    const heights = heightsOf(Array.from({ length: 100 }, (_, index) => (index % 2 ? "x".repeat(25) : "short")));
    const y = heights.index.topOf(60) + 7;
    const anchor = heights.anchorAt(y);
    expect(anchor).toEqual({ line: 60, offset: 7 });
    // Lines 10-19 turn out one row shorter each, and line 70 (below) one row taller.
    let above = 0;
    for (let line = 10; line < 20; line += 1) {
      const height = heights.index.heightOf(line);
      if (height > 20) {
        heights.measure(line, height - 20);
        above += 20;
      }
    }
    heights.measure(70, heights.index.heightOf(70) + 20);
    expect(heights.topOfAnchor(anchor)).toBe(y - above);
  });

  it("keeps an anchor's offset inside its line when the line became shorter", () => {
    const heights = heightsOf(["a", "x".repeat(40), "b"]);
    const anchor = heights.anchorAt(20 + 70);
    expect(anchor).toEqual({ line: 2, offset: 70 });
    heights.measure(2, 40);
    expect(heights.topOfAnchor(anchor)).toBe(20 + 39);
  });

  it("keeps a view at its very top, above the first line, there", () => {
    const heights = heightsOf(["x".repeat(40), "b"]);
    const anchor = heights.anchorAt(-18);
    heights.measure(1, 40);
    expect(heights.topOfAnchor(anchor)).toBe(-18);
  });
});

describe("the scroll offset a record keeps for a wrapped view", () => {
  it.each([
    ["the top of a line", { line: 9986, offset: 0 }, 80, 9985 * 20],
    ["a row into a line of four", { line: 9986, offset: 20 }, 80, 9985 * 20 + 5],
    ["the last px of a line", { line: 3, offset: 79 }, 80, 2 * 20 + 19.75],
    ["an unwrapped line, as the view's own offset", { line: 41, offset: 13 }, 20, 40 * 20 + 13],
    ["the top padding above line 1", { line: 1, offset: -18 }, 60, -18],
  ])("is the offset with no line wrapped for %s", (_case, anchor, lineHeight, offset) => {
    expect(recordOffsetOf(anchor, lineHeight, 20)).toBeCloseTo(offset, 9);
  });

  it("finds the same line after a restart, as far into it once the line is measured again, whatever was measured above it", () => {
    const lines = Array.from({ length: 12000 }, (_, index) => (index % 3 ? "x".repeat(25) : "word ".repeat(9)));
    const before = heightsOf(lines);
    // The session measured rows above the view otherwise than estimated.
    for (let line = 100; line < 9000; line += 7) before.measure(line, before.index.heightOf(line) + 20);
    before.measure(9986, 80);
    const anchor = before.anchorAt(before.index.topOf(9986) + 50);
    expect(anchor).toEqual({ line: 9986, offset: 50 });
    const stored = recordOffsetOf(anchor, before.index.heightOf(9986), metrics.rowHeight);

    const after = heightsOf(lines);
    const found = anchorOfRecordOffset(stored, metrics.rowHeight);
    expect(found.line).toBe(9986);
    after.measure(9986, 80);
    expect(after.topOfAnchor(found) - after.index.topOf(9986)).toBeCloseTo(50, 6);
    // Stored again unchanged, from the anchor found.
    expect(recordOffsetOf(found, 80, metrics.rowHeight)).toBeCloseTo(stored, 9);
  });

  it.each([
    ["the top padding", -18, { line: 1, offset: -18 }],
    ["a whole line", 40 * 20, { line: 41, offset: 0, fraction: 0 }],
    ["a hair short of a whole line", 40 * 20 - 1e-9, { line: 41, offset: 0, fraction: 0 }],
    ["not a number", Number.NaN, { line: 1, offset: 0 }],
  ])("reads %s back", (_case, y, anchor) => {
    expect(anchorOfRecordOffset(y, 20)).toEqual(anchor);
  });
});

describe("the lines wrap mode holds and draws", () => {
  it("holds a short document whole, else the screen's lines and the margin", () => {
    expect(chooseWrapSpan(wrapWholeDocumentLines, { firstLine: 200, lastLine: 230 })).toEqual({ firstLine: 1, lastLine: wrapWholeDocumentLines });
    expect(chooseWrapSpan(20000, { firstLine: 5000, lastLine: 5030 })).toEqual({ firstLine: 5000 - wrapMarginLines, lastLine: 5030 + wrapMarginLines });
    expect(chooseWrapSpan(20000, { firstLine: 10, lastLine: 30 })).toEqual({ firstLine: 1, lastLine: 30 + wrapMarginLines });
    expect(chooseWrapSpan(20000, { firstLine: 19990, lastLine: 20000 })).toEqual({ firstLine: 19990 - wrapMarginLines, lastLine: 20000 });
  });

  it.each([
    [{ firstLine: 5000, lastLine: 5030 }, true],
    [{ firstLine: 4951, lastLine: 4980 }, true],
    [{ firstLine: 4949, lastLine: 4980 }, false],
    [{ firstLine: 5050, lastLine: 5080 }, true],
    [{ firstLine: 5060, lastLine: 5090 }, false],
  ])("held lines 4900-5130 serve the screen's %j: %s", (screen, serves) => {
    expect(wrapSpanServes(20000, { firstLine: 4900, lastLine: 5130 }, screen)).toBe(serves);
  });

  it("held lines at the document's ends serve a screen up to that end", () => {
    expect(wrapSpanServes(20000, { firstLine: 1, lastLine: 130 }, { firstLine: 1, lastLine: 30 })).toBe(true);
    expect(wrapSpanServes(20000, { firstLine: 19870, lastLine: 20000 }, { firstLine: 19970, lastLine: 20000 })).toBe(true);
    expect(wrapSpanServes(300, { firstLine: 1, lastLine: 300 }, { firstLine: 250, lastLine: 300 })).toBe(true);
    expect(wrapSpanServes(300, { firstLine: 1, lastLine: 200 }, { firstLine: 1, lastLine: 30 })).toBe(false);
  });
});
