// Arithmetic of pointer hit testing: the row under a point, the nearest caret
// column from measured caret positions, and the estimate of an offset from
// the text area's metrics alone. The page reads the numbers from the DOM.
import { nextCodePointOffset } from "../model/text-rules";
import { clamp, getLineRangeAt, type WrappedRowGeometry } from "../text";
import { linesOf } from "../model/editor-model";

/** What the text area shows, in viewport pixels except where noted. */
export interface TextAreaGeometry {
  left: number;
  top: number;
  scrollTop: number;
  /** The text's horizontal scroll (own scroll bar or the text area's). */
  horizontalScroll: number;
  paddingTop: number;
  paddingLeft: number;
  paddingRight: number;
  clientWidth: number;
  /** Line height in px; 24 is used when it is not a positive number. */
  lineHeight: number;
}

function lineHeightOf(geometry: TextAreaGeometry): number {
  return geometry.lineHeight > 0 ? geometry.lineHeight : 24;
}

/** 0-based index of the unwrapped row under y, clamped into [0, rowCount - 1]. */
export function rowIndexAtY(y: number, geometry: TextAreaGeometry, rowCount: number): number {
  const row = Math.floor((y - geometry.top + geometry.scrollTop - geometry.paddingTop) / lineHeightOf(geometry));
  return clamp(row, 0, Math.max(0, rowCount - 1));
}

/**
 * The column in [0, length] whose caret x is nearest to x, given the caret x
 * of each column (increasing with the column); the column before wins a tie.
 */
export function findNearestColumn(length: number, x: number, caretXAt: (column: number) => number): number {
  if (length <= 0) return 0;
  let low = 0;
  let high = length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (caretXAt(middle) < x) low = middle + 1;
    else high = middle;
  }
  if (low === 0) return 0;
  const before = low - 1;
  return Math.abs(x - caretXAt(before)) <= Math.abs(caretXAt(low) - x) ? before : low;
}

/**
 * Characters of the line passed before the first cell whose middle lies
 * beyond the target column; a tab reaches the next multiple of tabSize, a
 * code point takes one cell and is never split.
 */
export function charactersBeforeColumn(lineText: string, target: number, tabSize: number): number {
  const size = tabSize > 0 ? tabSize : 4;
  let column = 0;
  let index = 0;
  while (index < lineText.length) {
    const next = lineText[index] === "\t" ? (Math.floor(column / size) + 1) * size : column + 1;
    if ((column + next) / 2 > target) break;
    column = next;
    index = nextCodePointOffset(lineText, index);
  }
  return index;
}

export interface EstimateInput {
  x: number;
  y: number;
  geometry: TextAreaGeometry;
  /** Width of "0" in the text area's font; null without a measuring context. */
  charWidth: number | null;
  /** The text area's tab size; 4 when not a positive number. */
  tabSize: number;
  wrap: boolean;
  /** Rendered row geometry in content coordinates, in wrap mode. */
  wrappedRows?: WrappedRowGeometry | null;
}

/** First 1-based row whose bottom lies below the content y, or null. */
function wrappedRowAt(rows: WrappedRowGeometry, contentY: number): number | null {
  let low = 1;
  let high = rows.count + 1;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (rows.bottom(middle) > contentY) high = middle;
    else low = middle + 1;
  }
  return low <= rows.count ? low : null;
}

/** The document offset under a point computed from metrics alone. */
export function estimateOffsetFromMetrics(text: string, input: EstimateInput): number {
  const { geometry } = input;
  const lineHeight = lineHeightOf(geometry);
  const contentY = input.y - geometry.top + geometry.scrollTop;
  let line = clamp(Math.floor((contentY - geometry.paddingTop) / lineHeight) + 1, 1, linesOf(text).lineCount);
  let visualRow = 0;
  const rows = input.wrap ? input.wrappedRows : null;
  if (rows && rows.count > 0) {
    const row = wrappedRowAt(rows, contentY);
    if (row !== null) {
      line = clamp(row, 1, linesOf(text).lineCount);
      visualRow = Math.max(0, Math.floor((contentY - rows.top(row)) / lineHeight));
    }
  }
  const lineStart = linesOf(text).lineStart(line);
  if (input.charWidth === null) return lineStart;
  const width = input.charWidth > 0 ? input.charWidth : 8;
  const lineEnd = getLineRangeAt(text, lineStart).end;
  const perRow = Math.max(1, Math.floor((geometry.clientWidth - geometry.paddingLeft - geometry.paddingRight) / width));
  const target = Math.max(
    0,
    (input.wrap ? visualRow * perRow : 0) + (input.x - geometry.left + geometry.horizontalScroll - geometry.paddingLeft) / width,
  );
  return lineStart + charactersBeforeColumn(text.slice(lineStart, lineEnd), target, input.tabSize);
}
