// @vitest-environment node
import { describe, expect, it } from "vitest";
import { columnWindowMinLength } from "./column-window";
import { estimatedRows, lineCells } from "./wrap-heights";
import { cellRowCount, cellRowOf, cellRowStart, chooseRowWindow, rowWindowServes, windowMarginRows, type RowScreen } from "./wrap-window";

const long = (unit: string) => unit.repeat(Math.ceil((columnWindowMinLength + 1000) / unit.length));

describe("the rows of a line that wraps on the cell grid", () => {
  it.each([
    // line, columns, tab size, row → its start
    ["x".repeat(35), 10, 4, 0, 0],
    ["x".repeat(35), 10, 4, 1, 10],
    ["x".repeat(35), 10, 4, 3, 30],
    ["x".repeat(35), 10, 4, 4, 35], // past the end: the line's length
    ["ab\tcdefghij", 10, 4, 1, 9], // the tab reaches cell 4: cell 10 is "i"
    ["\t\t\t\tabc", 10, 4, 1, 3], // the third tab covers cell 10: the fourth, at cell 12, starts the row
    ["x".repeat(9) + "😀" + "y", 10, 4, 1, 11], // not inside a surrogate pair: past it
    ["x".repeat(10) + "\u0301y", 10, 4, 1, 11], // not before a mark joined to the character before it
  ])("%j at %i columns (tab %i): row %i starts at %i", (line, columns, tabSize, row, start) => {
    expect(cellRowStart(line, row, columns, tabSize)).toBe(start);
  });

  it.each([
    ["x".repeat(35), 10, 0, 0],
    ["x".repeat(35), 10, 9, 0],
    ["x".repeat(35), 10, 10, 1],
    ["x".repeat(35), 10, 35, 3], // the end of the line: its last row
    ["x".repeat(30), 10, 30, 2], // a full last row: the end stays on it
    ["x".repeat(10) + "\u0301y", 10, 10, 0], // the mark stays with the character before it
  ])("%j at %i columns: offset %i is on row %i", (line, columns, offset, row) => {
    expect(cellRowOf(line, offset, columns, 4)).toBe(row);
  });

  it("counts as many rows as the wrapped estimate of the line's height", () => {
    for (const line of ["", "x", "x".repeat(30), "x".repeat(31), "a\tb\t\tc".repeat(7)]) {
      expect(cellRowCount(line, 10, 4)).toBe(estimatedRows(lineCells(line, 0, line.length, 4), 10));
    }
  });

  it.each([
    ["", 10],
    ["x".repeat(30), 10], // full rows: the end stays on the last
    ["x".repeat(31), 10],
    ["\t".repeat(5), 8],
    ["ab\tc😀d\u0301e  f\t".repeat(9), 7],
  ])("puts each offset of %j at %i columns on the row whose start is the last at or before it", (line, columns) => {
    const rows = cellRowCount(line, columns, 4);
    for (let offset = 0; offset <= line.length; offset += 1) {
      let row = 0;
      while (row + 1 < rows && cellRowStart(line, row + 1, columns, 4) <= offset) row += 1;
      expect(cellRowOf(line, offset, columns, 4), `offset ${offset}`).toBe(offset === line.length ? rows - 1 : row);
    }
  });

  it("finds each row again from its start, on a line of tabs, pairs and marks", () => {
    const line = "ab\tc😀d\u0301e  f\t".repeat(40);
    const rows = cellRowCount(line, 7, 4);
    for (let row = 0; row < rows; row += 1) expect(cellRowOf(line, cellRowStart(line, row, 7, 4), 7, 4)).toBe(row);
  });
});

describe("the window of rows a long wrapped line is drawn and held by", () => {
  const columns = 100;
  const screen = (first: number, last: number): RowScreen => ({ first, last, columns, tabSize: 4 });
  const margin = windowMarginRows(columns);

  it("is none for a line that wraps at words", () => {
    expect(chooseRowWindow("x".repeat(columnWindowMinLength), screen(0, 30))).toBeNull();
  });

  it.each([
    // unit of the line, screen rows, caret → the window's first and last rows
    ["x", 50, 80, null, 50 - margin, 80 + margin],
    ["x", -20, 10, null, 0, 10 + margin], // the line starts on screen
    ["x", 50, 80, 90 * columns, 50 - margin, 90 + margin], // a caret near joins the screen's rows
    ["x", 50, 80, 0, 0, margin], // a caret far off is held alone
    ["ab, c ", 50, 80, null, 50 - margin, 80 + margin], // words and blanks do not move the rows
  ])("%j, screen rows %i-%i, caret %s: rows %i to %i", (unit, first, last, caret, low, high) => {
    const line = long(unit);
    const window = chooseRowWindow(line, screen(first, last), caret)!;
    const total = cellRowCount(line, columns, 4);
    expect(window.start).toBe(cellRowStart(line, low, columns, 4));
    expect(window.end).toBe(cellRowStart(line, high + 1, columns, 4));
    expect(window.rowsBefore).toBe(low);
    // The rows before, in and after the window are the line's rows.
    expect(window.rowsBefore + cellRowCount(line.slice(window.start, window.end), columns, 4) + window.rowsAfter).toBe(total);
  });

  it("reaches the line's end for a screen at or past its last rows", () => {
    const line = long("x");
    const total = cellRowCount(line, columns, 4);
    for (const first of [total - 5, total + 100]) {
      const window = chooseRowWindow(line, screen(first, first + 30))!;
      expect(window.end).toBe(line.length);
      expect(window.rowsAfter).toBe(0);
      expect(window.start).toBe(cellRowStart(line, window.rowsBefore, columns, 4));
    }
  });

  it("serves the screen until it comes within a quarter of the margin of the window's edge", () => {
    const line = long("x");
    const window = chooseRowWindow(line, screen(50, 80))!;
    expect(rowWindowServes(line, window, screen(50, 80))).toBe(true);
    expect(rowWindowServes(line, window, screen(50 - margin + Math.ceil(margin / 4), 80))).toBe(true);
    expect(rowWindowServes(line, window, screen(50 - margin + 1, 80))).toBe(false);
    expect(rowWindowServes(line, window, screen(50, 80 + margin))).toBe(false);
    expect(rowWindowServes(line, window, screen(500, 530))).toBe(false);
  });
});
