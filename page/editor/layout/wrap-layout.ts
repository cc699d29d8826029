// Wrap mode's row geometry for the active document: the heights of its lines
// (estimated, then measured as they are drawn), the lines that `#editor`
// holds and the highlight layer draws around the screen, and the line kept
// under the viewer's eyes while estimates turn into measured heights.
import { cssNumber } from "../css-number";
import { el } from "../../ui";
import { activeModel, linesOf, readersOf } from "../model/editor-model";
import { rowSpliceOf } from "../model/render-choice";
import { measureCharWidth } from "./measure";
import { rowsOnScreen } from "./visible-rows";
import { WrapHeights, anchorOfRecordOffset, recordOffsetOf, type ScrollAnchor, type WrapMetrics } from "./wrap-heights";
import { documentScroller } from "../dom";
import { isWrapMode } from "../settings-access";
import { cellRowOf, wrapsOnCells, type RowScreen } from "./wrap-window";

/** Documents up to this many lines are held and drawn whole in wrap mode. */
export const wrapWholeDocumentLines = 400;
/** Lines held and drawn above and below the screen's in wrap mode. */
export const wrapMarginLines = 100;
/** The held lines move once the screen comes closer than this to their edge. */
const wrapSpareLines = 50;

export interface LineSpan {
  /** 1-based, inclusive. */
  firstLine: number;
  lastLine: number;
}

let current: WrapHeights | null = null;
let pendingAnchor: ScrollAnchor | null = null;

function editor(): HTMLTextAreaElement {
  return el<HTMLTextAreaElement>("editor");
}

/** The columns, row height and tab stop `#editor` wraps its text with now. */
function wrapMetricsNow(): WrapMetrics {
  const area = editor();
  const style = getComputedStyle(area);
  const rowHeight = cssNumber(style.lineHeight, 24) > 0 ? cssNumber(style.lineHeight, 24) : 24;
  const width = area.clientWidth - cssNumber(style.paddingLeft, 0) - cssNumber(style.paddingRight, 0);
  const columns = Math.max(1, Math.floor(width / measureCharWidth(style)));
  const tabSize = Math.max(1, Math.floor(cssNumber(style.tabSize, 4)) || 4);
  return { columns, rowHeight, tabSize };
}

let metricsOfThisTask: WrapMetrics | null = null;

/** The metrics, read once per task: reading them forces a layout, and nothing in one task changes the width. */
function metricsNow(): WrapMetrics {
  if (metricsOfThisTask === null) {
    metricsOfThisTask = wrapMetricsNow();
    queueMicrotask(() => (metricsOfThisTask = null));
  }
  return metricsOfThisTask;
}

function sameMetrics(a: WrapMetrics, b: WrapMetrics): boolean {
  return a.columns === b.columns && a.rowHeight === b.rowHeight && a.tabSize === b.tabSize;
}

function paddingTop(): number {
  return cssNumber(getComputedStyle(editor()).paddingTop, 0);
}

/**
 * The heights of `text`'s lines at the metrics of now: those held already
 * (moved along the active model's latest edit when that is what changed),
 * else estimated anew. When the width or the font changed, the line at the
 * top of the view is remembered so that it stays there.
 */
export function wrapHeightsFor(text: string, metrics: WrapMetrics = metricsNow()): WrapHeights {
  if (current && sameMetrics(current.metrics, metrics)) {
    if (current.text === text) return current;
    const delta = activeModel()?.lastDelta;
    if (delta?.lines && delta.before.text === current.text && delta.after.text === text) {
      current.follow(text, linesOf(text), rowSpliceOf(delta.lines));
      return current;
    }
  } else if (current && current.text === text && pendingAnchor === null) {
    setPendingAnchor(current.anchorAt(documentScroller().scrollTop - paddingTop()));
  }
  current = new WrapHeights(text, linesOf(text), metrics);
  return current;
}

/** Forgets the heights (no document is shown, or wrap mode is off). */
export function forgetWrapHeights(): void {
  current = null;
  metricsOfThisTask = null;
  pendingAnchor = null;
}

/** The lines on screen at a scroll position. */
export function wrapScreenLines(text: string, scrollTop: number): LineSpan {
  const heights = wrapHeightsFor(text);
  const shown = rowsOnScreen(heights.index, { scrollTop, viewHeight: documentScroller().clientHeight || 800, paddingTop: paddingTop() });
  return { firstLine: shown.first, lastLine: shown.last };
}

/** The lines to hold and draw for `needed`: all of a short document, else `needed` and the margin around it. */
export function chooseWrapSpan(lineCount: number, needed: LineSpan): LineSpan {
  if (lineCount <= wrapWholeDocumentLines) return { firstLine: 1, lastLine: Math.max(1, lineCount) };
  const low = Math.min(needed.firstLine, needed.lastLine);
  const high = Math.max(needed.firstLine, needed.lastLine);
  const first = Math.max(1, low - wrapMarginLines);
  return { firstLine: first, lastLine: Math.max(first, Math.min(lineCount, high + wrapMarginLines)) };
}

/** Whether held lines still serve the screen's: with the spare lines around them, except at the document's ends. */
export function wrapSpanServes(lineCount: number, held: LineSpan, screen: LineSpan): boolean {
  if (lineCount <= wrapWholeDocumentLines) return held.firstLine === 1 && held.lastLine >= lineCount;
  const topOk = held.firstLine === 1 || screen.firstLine - wrapSpareLines >= held.firstLine;
  const bottomOk = held.lastLine >= lineCount || screen.lastLine + wrapSpareLines <= held.lastLine;
  return topOk && bottomOk;
}

/** The rows of space that stand in for the lines above and below the held lines. */
export function wrapStandIns(text: string, span: LineSpan): { lead: number; trail: number } {
  const { before, after } = wrapHeightsFor(text).rowsAround(span.firstLine, span.lastLine);
  return { lead: before, trail: after };
}

/** The px above line `line` inside the scrolled content (the text padding not counted). */
export function wrapLineTop(text: string, line: number): number {
  return wrapHeightsFor(text).index.topOf(line);
}

/**
 * The line at `scrollTop` is put back where it is on screen by the next
 * `restoreWrapAnchor` of this task (the first one asked for wins); one left
 * over is dropped, so that it never moves a view scrolled since.
 */
export function anchorWrapView(text: string, scrollTop: number): void {
  if (pendingAnchor === null) setPendingAnchor(wrapHeightsFor(text).anchorAt(scrollTop - paddingTop()));
}

/** As `anchorWrapView`, for a line known already (found with other heights or in the other mode). */
export function anchorWrapLine(anchor: ScrollAnchor): void {
  if (pendingAnchor === null) setPendingAnchor(anchor);
}

function setPendingAnchor(anchor: ScrollAnchor): void {
  pendingAnchor = anchor;
  queueMicrotask(() => {
    if (pendingAnchor === anchor) pendingAnchor = null;
  });
}

/**
 * The line at `scrollTop` of `text`'s view with the heights held for it, or
 * null when none are held (nothing is estimated or laid out here).
 */
export function heldWrapAnchor(text: string, scrollTop: number): ScrollAnchor | null {
  return current && current.text === text ? current.anchorAt(scrollTop - paddingTop()) : null;
}

/** The scroll offset a tab's record keeps for an anchored line of `text` (see `recordOffsetOf`). */
export function wrapRecordScrollTop(text: string, anchor: ScrollAnchor): number {
  const heights = wrapHeightsFor(text);
  const line = Math.min(Math.max(1, anchor.line), heights.index.rows);
  return paddingTop() + recordOffsetOf(anchor, heights.index.heightOf(line), heights.metrics.rowHeight);
}

/** The line a record's scroll offset names. */
export function wrapAnchorOfRecord(scrollTop: number): ScrollAnchor {
  return anchorOfRecordOffset(scrollTop - paddingTop(), metricsNow().rowHeight);
}

/** The scroll position that puts an anchored line of `text` at the top of the view, with the heights known now. */
export function wrapScrollTopOf(text: string, anchor: ScrollAnchor): number {
  return paddingTop() + wrapHeightsFor(text).topOfAnchor(anchor);
}

/** Scrolls the remembered line back to where it was, with the heights known now. */
export function restoreWrapAnchor(text: string): void {
  const anchor = pendingAnchor;
  pendingAnchor = null;
  if (!anchor) return;
  const top = paddingTop() + wrapHeightsFor(text).topOfAnchor(anchor);
  const scroller = documentScroller();
  if (Math.abs(scroller.scrollTop - top) >= 1) scroller.scrollTop = top;
}

/**
 * In wrap mode, the rows of the line at document offset `lineStart` on the
 * screen at `scrollTop` (0-based from the line's first row, unclamped), the
 * grid it wraps on and the row height; undefined without wrapping.
 */
export function wrapRowScreenAt(text: string, lineStart: number, scrollTop = documentScroller().scrollTop): (RowScreen & { rowHeight: number }) | undefined {
  if (!isWrapMode()) return undefined;
  const heights = wrapHeightsFor(text);
  const { rowHeight, columns, tabSize } = heights.metrics;
  const line = linesOf(text).lineAt(Math.min(Math.max(0, lineStart), text.length));
  const top = scrollTop - paddingTop() - heights.index.topOf(line);
  const view = documentScroller().clientHeight || 800;
  return { first: Math.floor(top / rowHeight), last: Math.floor((top + view) / rowHeight), columns, tabSize, rowHeight };
}

/** In wrap mode, the px from the top of the line of `offset` to its row when the line wraps on the cell grid (0 for other lines). */
export function cellRowTopAt(text: string, offset: number): number {
  const { lines, source } = readersOf(text);
  const line = lines.lineAt(Math.min(Math.max(0, offset), text.length));
  const lineStart = lines.lineStart(line);
  const lineEnd = lines.lineEnd(line);
  if (!wrapsOnCells(lineEnd - lineStart)) return 0;
  const rows = wrapRowScreenAt(text, lineStart);
  return rows ? cellRowOf(source.slice(lineStart, lineEnd), offset - lineStart, rows.columns, rows.tabSize) * rows.rowHeight : 0;
}
