// Line arithmetic on document text. Text uses "\n" only; offsets are UTF-16
// code units; lines are numbered from 1. Nothing here touches the DOM.
import type { LineLookup } from "./model/line-index";
import type { TextReader } from "./text-buffer";

/** A half-open range of offsets, `end` exclusive. */
export interface TextRange {
  start: number;
  end: number;
}

/** One replaced range; `nextStart` always equals `beforeStart`. */
export interface TextChange {
  beforeStart: number;
  beforeEnd: number;
  nextStart: number;
  nextEnd: number;
  removedText: string;
  insertedText: string;
}

export interface RowSplice {
  startRow: number;
  insertRowCount: number;
  removeRowCount: number;
}

/** Appends every item of `items` to `target`, however many (spreading them into push overflows the stack). */
export function appendAll<T>(target: T[], items: readonly T[]): T[] {
  for (const item of items) target.push(item);
  return target;
}

export function clamp(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, value));
}

function countLineFeeds(text: string, from = 0, to = text.length): number {
  let count = 0;
  let index = text.indexOf("\n", from);
  while (index !== -1 && index < to) {
    count += 1;
    index = text.indexOf("\n", index + 1);
  }
  return count;
}

export function countLines(text: string): number {
  return 1 + countLineFeeds(text);
}

export function getLineNumberAt(text: string, offset: number): number {
  return 1 + countLineFeeds(text, 0, clamp(offset, 0, text.length));
}

export function getLineRangeAt(text: string, offset: number): TextRange {
  const at = clamp(offset, 0, text.length);
  const start = at === 0 ? 0 : text.lastIndexOf("\n", at - 1) + 1;
  const lineFeed = text.indexOf("\n", at);
  return { start, end: lineFeed === -1 ? text.length : lineFeed };
}

export function getLineStartOffset(text: string, line: number): number {
  if (line <= 1) return 0;
  let index = -1;
  for (let passed = 0; passed < line - 1; passed += 1) {
    index = text.indexOf("\n", index + 1);
    if (index === -1) return text.length;
  }
  return index + 1;
}

/** Common prefix first, then common suffix: a change inside a run of equal characters lands as late as possible. */
export function diffTexts(before: string, after: string): TextChange {
  const shorter = Math.min(before.length, after.length);
  let prefix = 0;
  while (prefix < shorter && before.charCodeAt(prefix) === after.charCodeAt(prefix)) prefix += 1;
  let i = before.length;
  let j = after.length;
  while (i > prefix && j > prefix && before.charCodeAt(i - 1) === after.charCodeAt(j - 1)) {
    i -= 1;
    j -= 1;
  }
  return {
    beforeStart: prefix,
    beforeEnd: i,
    nextStart: prefix,
    nextEnd: j,
    removedText: before.slice(prefix, i),
    insertedText: after.slice(prefix, j),
  };
}

/**
 * The change of one input event from the replaced selection and the two
 * lengths alone; the texts are never compared, so this stays cheap on large
 * documents (and `after` need not be joined: only the inserted text is read
 * of it). Null when the lengths cannot fit the assumed range.
 */
export function computeEditDelta(
  before: TextReader,
  after: TextReader,
  selectionStart: number,
  selectionEnd: number,
  inputType: string,
): TextChange | null {
  const a = clamp(Math.min(selectionStart, selectionEnd), 0, before.length);
  const o = clamp(Math.max(selectionStart, selectionEnd), a, before.length);
  let c = a;
  let l = o;
  if (a === o && inputType.startsWith("delete")) {
    const removed = before.length - after.length;
    if (removed < 0) return null;
    if (inputType.toLowerCase().includes("backward")) c = Math.max(0, a - removed);
    else l = Math.min(before.length, o + removed);
  }
  const inserted = after.length - (before.length - (l - c));
  if (inserted < 0 || c + inserted > after.length) return null;
  return {
    beforeStart: c,
    beforeEnd: l,
    nextStart: c,
    nextEnd: c + inserted,
    removedText: before.slice(c, l),
    insertedText: after.slice(c, c + inserted),
  };
}

export function lineCountChange(change: TextChange): number {
  return countLineFeeds(change.insertedText) - countLineFeeds(change.removedText);
}

export function getRowSplice(before: string, after: string): RowSplice | null {
  if (before === after) return null;
  const change = diffTexts(before, after);
  // The common prefix holds the same line breaks in both texts.
  const startRow = getLineNumberAt(before, change.beforeStart);
  const insertRowCount = Math.max(
    1,
    getLineNumberAt(after, Math.max(change.nextStart, change.nextEnd)) - startRow + 1,
  );
  const removeRowCount = Math.max(1, insertRowCount + countLines(before) - countLines(after));
  return { startRow, insertRowCount, removeRowCount };
}

/** Vertical geometry of the rendered rows in wrap mode, in scroll coordinates. */
export interface WrappedRowGeometry {
  count: number;
  /** Top of the 1-based row. */
  top(row: number): number;
  /** Bottom of the 1-based row. */
  bottom(row: number): number;
}

/** What the view shows; the DOM side reads it and passes it in. */
export interface TextViewport {
  scrollTop: number;
  viewHeight: number;
  /** Line height in px; 24 is used when it is not a positive number. */
  lineHeight: number;
  paddingTop: number;
  /** Present in wrap mode when rows are rendered. */
  wrappedRows?: WrappedRowGeometry | null;
}

/** First 1-based row in [from, count] for which `test` holds, rows being ordered; count + 1 when none. */
function firstRowWhere(from: number, count: number, test: (row: number) => boolean): number {
  let low = from;
  let high = count + 1;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (test(mid)) high = mid;
    else low = mid + 1;
  }
  return low;
}

/** Whole lines covering the visible rows plus `margin` lines above and below, read from the line index. */
export function getVisibleTextRange(lines: LineLookup, viewport: TextViewport, margin = 80): TextRange {
  const lineCount = lines.lineCount;
  const rows = viewport.wrappedRows;
  if (rows && rows.count > 0) {
    const viewTop = viewport.scrollTop;
    const viewBottom = viewport.scrollTop + viewport.viewHeight;
    let first = firstRowWhere(1, rows.count, (row) => rows.bottom(row) >= viewTop);
    if (first > rows.count) first = 1;
    let last = firstRowWhere(first, rows.count, (row) => rows.top(row) > viewBottom);
    if (last > rows.count) last = rows.count;
    return {
      start: lines.lineStart(Math.max(1, first - margin)),
      end: lines.lineStart(Math.min(lineCount, last + margin) + 1),
    };
  }
  const lineHeight = viewport.lineHeight > 0 ? viewport.lineHeight : 24;
  const first = Math.max(1, Math.floor((viewport.scrollTop - viewport.paddingTop) / lineHeight) + 1);
  const perView = Math.max(1, Math.ceil(viewport.viewHeight / lineHeight));
  return {
    start: lines.lineStart(Math.max(1, first - margin)),
    end: lines.lineStart(first + perView + margin + 1),
  };
}
