// @vitest-environment node
import { describe, expect, test } from "vitest";
import type { WrappedRowGeometry } from "../text";
import {
  charactersBeforeColumn,
  estimateOffsetFromMetrics,
  findNearestColumn,
  rowIndexAtY,
  type TextAreaGeometry,
} from "./hit-test-math";

const geometry: TextAreaGeometry = {
  left: 100,
  top: 50,
  scrollTop: 0,
  horizontalScroll: 0,
  paddingTop: 10,
  paddingLeft: 20,
  paddingRight: 20,
  clientWidth: 840,
  lineHeight: 20,
};

describe("rowIndexAtY", () => {
  test.each([
    [60, 0, 10, 0],
    [79, 0, 10, 0],
    [80, 0, 10, 1],
    [80, 40, 10, 3], // scrolled by two rows
    [0, 0, 10, 0], // above: the first row
    [5000, 0, 10, 9], // below: the last row
    [100, 0, 0, 0],
  ])("y %i scroll %i rows %i", (y, scrollTop, rows, index) => {
    expect(rowIndexAtY(y, { ...geometry, scrollTop }, rows)).toBe(index);
  });

  test("an unreadable line height counts as 24", () => {
    expect(rowIndexAtY(50 + 10 + 48, { ...geometry, lineHeight: Number.NaN }, 10)).toBe(2);
  });
});

describe("findNearestColumn", () => {
  // Caret x of columns 0..4: uneven cells, as with a tab and a wide glyph.
  const xs = [0, 10, 40, 60, 61];
  const caretX = (column: number) => xs[column];

  test.each([
    [-5, 0],
    [0, 0],
    [4, 0],
    [5, 0], // a tie goes to the column before
    [6, 1],
    [24, 1],
    [25, 1],
    [26, 2],
    [60.4, 3],
    [60.6, 4],
    [500, 4],
  ])("x %d -> column %i", (x, column) => {
    expect(findNearestColumn(4, x, caretX)).toBe(column);
  });

  test("an empty line gives 0 without measuring", () => {
    expect(findNearestColumn(0, 50, () => {
      throw new Error("measured");
    })).toBe(0);
  });
});

describe("charactersBeforeColumn", () => {
  test.each([
    ["abc", 0, 4, 0],
    ["abc", 0.4, 4, 0],
    ["abc", 0.5, 4, 1], // a middle that is not beyond the target is passed
    ["abc", 0.6, 4, 1],
    ["abc", 9, 4, 3],
    ["\tx", 1.9, 4, 0], // the tab cell spans 0..4, its middle is 2
    ["\tx", 2.1, 4, 1],
    ["\tx", 4.6, 4, 2],
    ["ab\tc", 3.2, 4, 3], // the tab spans 2..4
    ["ab\tc", 2.9, 4, 2],
    ["\u{1F600}b", 0.6, 4, 2], // a pair is one cell and is never split
    ["", 3, 4, 0],
    ["\tx", 2.1, 0, 1], // a tab size of 0 counts as 4
  ])("%j target %d tab %i", (line, target, tab, count) => {
    expect(charactersBeforeColumn(line, target, tab)).toBe(count);
  });
});

describe("estimateOffsetFromMetrics", () => {
  const text = "hello\n\tworld\n\nlast";
  const base = { geometry, charWidth: 10, tabSize: 4, wrap: false };
  // Row 1 starts at content y 10; each row is 20 px high.
  const point = (row: number, column: number) => ({ x: 100 + 20 + column * 10 + 2, y: 50 + 10 + (row - 1) * 20 + 5 });

  test.each([
    [1, 0, 0],
    [1, 2, 2],
    [1, 40, 5], // past the line end
    [2, 1, 6], // target 1.2 lies before the middle of the tab cell 0..4
    [2, 3, 7], // past it
    [2, 4, 7], // 4.2 before the middle of "w" (4.5)
    [2, 5, 8],
    [3, 5, 13], // an empty line
    [4, 2, 16],
    [9, 2, 16], // below the last line: the last line
  ])("row %i column %i -> %i", (row, column, offset) => {
    expect(estimateOffsetFromMetrics(text, { ...base, ...point(row, column) })).toBe(offset);
  });

  test("the horizontal scroll shifts the target column", () => {
    const input = { ...base, ...point(1, 0), geometry: { ...geometry, horizontalScroll: 30 } };
    expect(estimateOffsetFromMetrics(text, input)).toBe(3);
  });

  test("without a measuring context the line start is the answer", () => {
    expect(estimateOffsetFromMetrics(text, { ...base, ...point(2, 3), charWidth: null })).toBe(6);
  });

  test("in wrap mode the rendered rows give the line and the visual row the column", () => {
    // Columns per visual row: (840 - 40) / 10 = 80. Line 1 wraps to two visual rows.
    const long = `${"a".repeat(100)}\nb`;
    const rows: WrappedRowGeometry = {
      count: 2,
      top: (row) => (row === 1 ? 10 : 50),
      bottom: (row) => (row === 1 ? 50 : 70),
    };
    const second = { x: 100 + 20 + 3 * 10 + 2, y: 50 + 10 + 20 + 5 };
    expect(estimateOffsetFromMetrics(long, { ...base, ...second, wrap: true, wrappedRows: rows })).toBe(83);
    const onB = { x: 100 + 20 + 2, y: 50 + 55 };
    expect(estimateOffsetFromMetrics(long, { ...base, ...onB, wrap: true, wrappedRows: rows })).toBe(101);
  });

  test("an empty document yields 0", () => {
    expect(estimateOffsetFromMetrics("", { ...base, x: 900, y: 900 })).toBe(0);
  });
});
