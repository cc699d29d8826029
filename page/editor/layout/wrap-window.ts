// A very long line with lines wrapped: it wraps on the grid of character
// cells, a row every `columns` cells whatever the words (the cell-wrap
// style), so where each of its rows starts is known without laying the line
// out. It is drawn, and held by `#editor`, only by a window of whole rows
// near the screen, with the rows before and after the window as space; the
// browser lays out the window alone and breaks it where the whole line would
// break. Ordinary lines wrap at words as the browser chooses. Pure text
// logic: the DOM side passes in the screen's rows and the metrics.
import { cellsBefore, columnWindowMargin, columnWindowMinLength, isWindowEdge, offsetAtCell, type ColumnSlice } from "./column-window";
import { estimatedRows, lineCells } from "./wrap-heights";

/** The rows of a line on screen (0-based, inclusive) and the grid the line wraps on. */
export interface RowScreen {
  first: number;
  last: number;
  /** Character cells of one row (at least 1). */
  columns: number;
  tabSize: number;
}

/** A window of whole rows of a line: its line offsets, and the rows of the line before and after it. */
export interface RowWindow extends ColumnSlice {
  rowsBefore: number;
  rowsAfter: number;
}

/** True when a line of this length wraps on the cell grid and is drawn by a window of its rows. */
export function wrapsOnCells(length: number): boolean {
  return length > columnWindowMinLength;
}

/** The rows a line takes on the cell grid (at least one): the same count as its wrapped estimate. */
export function cellRowCount(line: string, columns: number, tabSize: number): number {
  return estimatedRows(lineCells(line, 0, line.length, tabSize), columns);
}

/** The line offset row `row` starts at: the first character at or past its first cell that can start a row. */
export function cellRowStart(line: string, row: number, columns: number, tabSize: number): number {
  if (row <= 0) return 0;
  let at = offsetAtCell(line, row * Math.max(1, columns), tabSize);
  while (at < line.length && !isWindowEdge(line, at)) at += 1;
  return at;
}

/**
 * The row of the character at a line offset (a caret at the line's end is on
 * its last row). The line's cells are counted once, up to the offset: a
 * character before the end has fewer cells before it than the line has, so
 * it is never past the last row; at the end, those cells are the line's.
 */
export function cellRowOf(line: string, offset: number, columns: number, tabSize: number): number {
  const cells = cellsBefore(line, offset, tabSize);
  const row = Math.floor(cells / Math.max(1, columns));
  // A character pushed past a row start (a mark joined to the one before it) stays on the row before.
  const shifted = row > 0 && cellRowStart(line, row, columns, tabSize) > offset ? row - 1 : row;
  return offset >= line.length ? Math.min(shifted, estimatedRows(cells, columns) - 1) : shifted;
}

/** Rows kept on each side of the screen's rows (and the caret's) in a window. */
export function windowMarginRows(columns: number): number {
  return Math.max(2, Math.ceil(columnWindowMargin / Math.max(1, columns)));
}

function windowOfRows(line: string, first: number, last: number, total: number, screen: RowScreen): RowWindow {
  const margin = windowMarginRows(screen.columns);
  const low = Math.max(0, first - margin);
  const high = Math.min(total, last + 1 + margin);
  const start = cellRowStart(line, low, screen.columns, screen.tabSize);
  const end = high >= total ? line.length : Math.max(start, cellRowStart(line, high, screen.columns, screen.tabSize));
  return { start, end, rowsBefore: low, rowsAfter: total - high };
}

/**
 * The window of `line` to draw or hold for the screen's rows, and for the
 * caret's row (a line offset) when given: joined with the screen's when it
 * is within a screen's height of them, else the caret's alone (the text
 * area that takes keys must hold the caret). Null when the line wraps as
 * ordinary lines do. `counted` is the line's row count, when the caller has
 * counted it already.
 */
export function chooseRowWindow(line: string, screen: RowScreen, caret: number | null = null, counted?: number): RowWindow | null {
  if (!wrapsOnCells(line.length)) return null;
  const total = counted ?? cellRowCount(line, screen.columns, screen.tabSize);
  let first = Math.min(Math.max(0, screen.first), total - 1);
  let last = Math.min(Math.max(first, screen.last), total - 1);
  if (caret !== null) {
    const row = cellRowOf(line, Math.min(Math.max(0, caret), line.length), screen.columns, screen.tabSize);
    const height = last - first + 1;
    const near = row >= first - height && row <= last + height;
    first = near ? Math.min(first, row) : row;
    last = near ? Math.max(last, row) : row;
  }
  return windowOfRows(line, first, last, total, screen);
}

/**
 * True when `window` holds the screen's rows with a quarter of the margin to
 * spare on each side (or reaches the line's end there); `total` is the
 * line's row count, when the caller has counted it already.
 */
export function rowWindowServes(line: string, window: ColumnSlice, screen: RowScreen, total = cellRowCount(line, screen.columns, screen.tabSize)): boolean {
  const first = Math.min(Math.max(0, screen.first), total - 1);
  const last = Math.min(Math.max(first, screen.last), total - 1);
  const spare = Math.ceil(windowMarginRows(screen.columns) / 4);
  const top = window.start === 0 || cellRowStart(line, Math.max(0, first - spare), screen.columns, screen.tabSize) >= window.start;
  const bottom = window.end >= line.length || (last + 1 + spare < total && cellRowStart(line, last + 1 + spare, screen.columns, screen.tabSize) <= window.end);
  return top && bottom;
}
