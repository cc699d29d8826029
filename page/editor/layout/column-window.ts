// A window of columns of a very long line: such a line is drawn, and held by
// the input line, only by the part near the screen (and the caret), placed
// at the x its first character has on a grid of character cells. Every layer
// places its part on that same grid, so the parts drawn by different layers
// line up with each other while none of them lays out the whole line. Pure
// text logic: the DOM side passes in the screen's columns and the metrics.
import { splitsSurrogatePair } from "../model/text-rules";
import { lineCells } from "./wrap-heights";

/** Lines longer than this are drawn and held by a window of their columns; shorter ones whole. */
export const columnWindowMinLength = 12000;
/** Characters kept on each side of the screen (and of the caret) in a window. */
export const columnWindowMargin = 1500;
/** The longest window a line is cut to: the screen and the caret join only when that fits. */
const columnWindowMaxLength = 8000;

/** A window's part of its line, in line offsets [start, end). */
export interface ColumnSlice {
  start: number;
  end: number;
}

/** The screen's columns (0-based cells from the line's start) and the grid they are counted on. */
export interface ColumnScreen {
  first: number;
  last: number;
  tabSize: number;
}

const combiningMark = /^[\p{M}\u200c\u200d]/u;

/** True when a window may begin or end before line[offset]: not inside a surrogate pair, nor before a mark that joins the character before it. */
export function isWindowEdge(line: string, offset: number): boolean {
  if (offset <= 0 || offset >= line.length) return true;
  if (splitsSurrogatePair(line, offset)) return false;
  return !combiningMark.test(line.slice(offset, offset + 2));
}

/** The cells before line[offset] on the grid (a tab reaches the next tab stop). */
export function cellsBefore(line: string, offset: number, tabSize: number): number {
  return lineCells(line, 0, Math.min(Math.max(0, offset), line.length), tabSize);
}

/** The first offset whose cell is at least `cell` (the line's length past its end). */
export function offsetAtCell(line: string, cell: number, tabSize: number): number {
  const target = Math.max(0, cell);
  // A tab before the cell is one in [0, ceil(target)): the rest of a long line is not searched.
  if (!line.slice(0, Math.ceil(target)).includes("\t")) return Math.min(line.length, Math.ceil(target));
  const stop = Math.max(1, tabSize);
  let cells = 0;
  for (let at = 0; at < line.length; at += 1) {
    if (cells >= target) return at;
    cells = line.charCodeAt(at) === 9 ? cells + stop - (cells % stop) : cells + 1;
  }
  return line.length;
}

/**
 * A window start at or before `offset`: an edge (see `isWindowEdge`) whose
 * cell is on a tab stop, so the tabs inside the window stop where they
 * would in the whole line.
 */
export function snapWindowStart(line: string, offset: number, tabSize: number): number {
  const stop = Math.max(1, tabSize);
  let at = Math.min(Math.max(0, offset), line.length);
  let cells = cellsBefore(line, at, tabSize);
  for (; at > 0; at -= 1) {
    // Right after a tab the cell is on a stop.
    const afterTab = line.charCodeAt(at - 1) === 9;
    if ((afterTab || cells % stop === 0) && isWindowEdge(line, at)) return at;
    if (afterTab) {
      // Not an edge after all (a mark on a tab): count the cells before it from the start.
      cells = cellsBefore(line, at - 1, tabSize);
    } else {
      cells -= 1;
    }
  }
  return 0;
}

/** A window end at or after `offset` that is an edge. */
export function snapWindowEnd(line: string, offset: number): number {
  let at = Math.min(Math.max(0, offset), line.length);
  while (at < line.length && !isWindowEdge(line, at)) at += 1;
  return at;
}

/** The window [from - margin, to + margin) of a line, snapped to edges. */
function windowAround(line: string, from: number, to: number, tabSize: number): ColumnSlice {
  const start = snapWindowStart(line, from - columnWindowMargin, tabSize);
  return { start, end: snapWindowEnd(line, Math.max(to + columnWindowMargin, start)) };
}

/**
 * The part of `line` to draw for the screen, and for `caret` (a line offset)
 * when given: the screen's columns with a margin on each side, joined with
 * the caret's when the two fit in one window, else the caret's alone when
 * `caretFirst` (the element that takes keys must hold the caret), else the
 * screen's. Null when the line is short enough to be drawn whole.
 */
export function chooseColumnSlice(line: string, screen: ColumnScreen, caret: number | null = null, caretFirst = false): ColumnSlice | null {
  if (line.length <= columnWindowMinLength) return null;
  const first = offsetAtCell(line, screen.first, screen.tabSize);
  const last = Math.max(first, offsetAtCell(line, screen.last, screen.tabSize));
  if (caret === null) return windowAround(line, first, last, screen.tabSize);
  const at = Math.min(Math.max(0, caret), line.length);
  const low = Math.min(first, at);
  const high = Math.max(last, at);
  if (high - low + 2 * columnWindowMargin <= columnWindowMaxLength) return windowAround(line, low, high, screen.tabSize);
  return caretFirst ? windowAround(line, at, at, screen.tabSize) : windowAround(line, first, last, screen.tabSize);
}

/** True when `slice` holds the screen's columns with at least a quarter of the margin to spare on each side (or reaches the line's end there). */
export function sliceServesScreen(line: string, slice: ColumnSlice, screen: ColumnScreen): boolean {
  const spare = columnWindowMargin / 4;
  const first = offsetAtCell(line, screen.first, screen.tabSize);
  const last = offsetAtCell(line, screen.last, screen.tabSize);
  return (slice.start === 0 || slice.start <= first - spare) && (slice.end >= line.length || slice.end >= last + spare);
}

/** The widest window the input line takes to hold a selection inside a very long line; a wider one is not held there. */
export const columnWindowMaxSelection = 4 * columnWindowMaxLength;

/**
 * The window of `line` the element that takes keys holds for the selection
 * [low, high] with its caret at `caret` (line offsets): around the caret
 * (and the screen when near), widened to the selection's other end. Null
 * when the line is held whole; "too-wide" when the selection needs more
 * than `columnWindowMaxSelection`.
 */
export function chooseInputSlice(line: string, screen: ColumnScreen, low: number, high: number, caret: number): ColumnSlice | null | "too-wide" {
  const around = chooseColumnSlice(line, screen, caret, true);
  if (!around) return null;
  const start = low < around.start ? snapWindowStart(line, low, screen.tabSize) : around.start;
  const end = high > around.end ? snapWindowEnd(line, high) : around.end;
  return end - start > columnWindowMaxSelection ? "too-wide" : { start, end };
}

/** True when `slice` still suits the input line for [low, high] with the caret at `caret`: it holds them with a quarter margin to spare, or reaches the line's edge. */
export function sliceHoldsSelection(line: string, slice: ColumnSlice, low: number, high: number, caret: number): boolean {
  const spare = columnWindowMargin / 4;
  const nearStart = slice.start === 0 || caret - slice.start >= spare;
  const nearEnd = slice.end >= line.length || slice.end - caret >= spare;
  return low >= slice.start && high <= slice.end && nearStart && nearEnd;
}
