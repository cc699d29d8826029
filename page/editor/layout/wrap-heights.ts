// The heights of a document's rows in wrap mode: every line starts with an
// estimate (its width in character cells over the columns the text area
// wraps at, in whole rows) and takes its measured height once it has been
// drawn. Heights are whole multiples of the row height, as the text area's
// own wrapped lines are, so the space above and below the drawn lines is a
// whole number of rows. Pure arithmetic over the line index, no DOM.
import { HeightIndex } from "./height-index";
import type { LineLookup } from "../model/line-index";
import type { RowSplice } from "../text";

export interface WrapMetrics {
  /** Character cells of one wrapped row (at least 1). */
  columns: number;
  /** Height of one row, px. */
  rowHeight: number;
  /** Cells of a tab stop. */
  tabSize: number;
}

/** The character cells of text[start, end): a tab reaches the next tab stop. */
export function lineCells(text: string, start: number, end: number, tabSize: number): number {
  // Searched for in [start, end) alone: a search from `start` on would pass over the rest of a long line.
  if (!text.slice(start, end).includes("\t")) return end - start;
  const stop = Math.max(1, tabSize);
  let cells = 0;
  for (let at = start; at < end; at += 1) cells = text.charCodeAt(at) === 9 ? cells + stop - (cells % stop) : cells + 1;
  return cells;
}

/** The rows a line of `cells` character cells is estimated to wrap into: at least one. */
export function estimatedRows(cells: number, columns: number): number {
  return Math.max(1, Math.ceil(cells / Math.max(1, columns)));
}

/** A measured height snapped to whole rows (at least one). */
export function snapToRows(height: number, rowHeight: number): number {
  return Math.max(1, Math.round(height / rowHeight)) * rowHeight;
}

/** A place in the document that stays under the viewer's eyes: a line and the px from its top. */
export interface ScrollAnchor {
  line: number;
  offset: number;
  /** When given, how far into the line as a share of its height, which decides instead of `offset`. */
  fraction?: number;
}

/**
 * The content px (0 at the top of line 1) a record keeps for an anchor: the
 * offset its line would have with no line wrapped, one row per line, and
 * the share of its line above the view as a share of one row. Unlike the
 * view's own offset it depends on no measured height, so a restart finds
 * the line again. Above the first line (the text's top padding, a negative
 * offset) it is the offset itself; without wrapping it is the view's own.
 */
export function recordOffsetOf(anchor: ScrollAnchor, lineHeight: number, rowHeight: number): number {
  if (anchor.fraction === undefined && anchor.offset < 0) return anchor.offset;
  const share = anchor.fraction ?? anchor.offset / Math.max(1, lineHeight);
  return (Math.max(1, anchor.line) - 1 + Math.min(Math.max(0, share), 1 - 1e-9)) * rowHeight;
}

/** The anchor a record's content px names (the reverse of `recordOffsetOf`). */
export function anchorOfRecordOffset(y: number, rowHeight: number): ScrollAnchor {
  if (!(y >= 0)) return { line: 1, offset: Number.isFinite(y) ? y : 0 };
  const rows = y / Math.max(1, rowHeight);
  // A value written as a whole line must not fall a hair short of it.
  const line = Math.floor(rows + 1e-7) + 1;
  return { line, offset: 0, fraction: Math.max(0, rows - (line - 1)) };
}

export class WrapHeights {
  readonly index: HeightIndex;
  /** 1 for the lines whose height was measured, by line − 1. */
  private measured: Uint8Array;

  constructor(
    public text: string,
    lines: LineLookup,
    readonly metrics: WrapMetrics,
  ) {
    const count = Math.max(1, lines.lineCount);
    this.index = new HeightIndex(count, metrics.rowHeight);
    this.measured = new Uint8Array(count);
    const heights = new Float64Array(count);
    let uniform = true;
    for (let line = 1; line <= count; line += 1) {
      const rows = estimatedRows(lineCells(text, lines.lineStart(line), lines.lineEnd(line), metrics.tabSize), metrics.columns);
      if (rows !== 1) uniform = false;
      heights[line - 1] = rows * metrics.rowHeight;
    }
    if (!uniform) this.index.assign(heights);
  }

  /** Follows an edit of the text: the replaced lines are estimated anew, the others keep their heights. */
  follow(text: string, lines: LineLookup, splice: RowSplice): void {
    const start = splice.startRow;
    if (splice.removeRowCount === splice.insertRowCount && lines.lineCount === this.index.rows) {
      // The same lines (typing on a line): only theirs change, in O(log n) each.
      this.measured.fill(0, start - 1, start - 1 + splice.insertRowCount);
    } else {
      this.index.splice(start, splice.removeRowCount, splice.insertRowCount);
      const measured = new Uint8Array(Math.max(1, lines.lineCount));
      measured.set(this.measured.subarray(0, Math.min(start - 1, measured.length)));
      const tail = this.measured.subarray(Math.min(this.measured.length, start - 1 + splice.removeRowCount));
      const tailAt = start - 1 + splice.insertRowCount;
      if (tailAt < measured.length) measured.set(tail.subarray(0, measured.length - tailAt), tailAt);
      this.measured = measured;
    }
    for (let line = start; line < start + splice.insertRowCount && line <= lines.lineCount; line += 1) {
      const cells = lineCells(text, lines.lineStart(line), lines.lineEnd(line), this.metrics.tabSize);
      this.index.setHeight(line, estimatedRows(cells, this.metrics.columns) * this.metrics.rowHeight);
    }
    this.text = text;
  }

  isMeasured(line: number): boolean {
    return this.measured[line - 1] === 1;
  }

  /** Takes a drawn line's height (snapped to whole rows); true when it differed from what was held. */
  measure(line: number, height: number): boolean {
    if (line < 1 || line > this.index.rows) return false;
    this.measured[line - 1] = 1;
    return this.index.setHeight(line, snapToRows(height, this.metrics.rowHeight));
  }

  /** Whole rows above line `first` and below line `last` (the space that stands in for them). */
  rowsAround(first: number, last: number): { before: number; after: number } {
    const rowHeight = this.metrics.rowHeight;
    const before = Math.round(this.index.topOf(first) / rowHeight);
    const after = Math.round((this.index.totalHeight - this.index.topOf(last + 1)) / rowHeight);
    return { before, after: Math.max(0, after) };
  }

  /** The anchor at content px `y` (0 at the top of line 1). */
  anchorAt(y: number): ScrollAnchor {
    // Above the first line (the text's top padding) the offset stays negative,
    // so that a view at its very top comes back there.
    if (y < 0) return { line: 1, offset: y };
    const line = this.index.rowAt(y);
    return { line, offset: Math.max(0, y - this.index.topOf(line)) };
  }

  /** The content px of an anchor with the heights held now (the offset stays inside its line). */
  topOfAnchor(anchor: ScrollAnchor): number {
    const line = Math.min(Math.max(1, anchor.line), this.index.rows);
    const height = this.index.heightOf(line);
    const offset = anchor.fraction === undefined ? anchor.offset : anchor.fraction * height;
    return this.index.topOf(line) + Math.min(offset, Math.max(0, height - 1));
  }
}
