// Drawing the window of rows near the screen into the mounted highlight
// layer and line-number list, and moving it when the view scrolls: rows
// that stay keep their elements, rows that come into view are drawn from the
// active tab's text with its decorations.
import { groupDecorationsByLine, indentGuideColumnsInText, renderLineContentHtml, type LineDecoration } from "../line-render";
import { linesOf, readersOf } from "../model/editor-model";
import { decorationsOfRows, lineRenderContext } from "./decoration-sources";
import { drawGutterRows } from "./gutter-window";
import { measureCharWidth } from "../layout/measure";
import { applyWindowPadding, drawnRangeOf, drawnRowSpace, reconcileRows, rowsOnScreenNow, wantedRange } from "./row-window";
import { containsRange, coverScreen, growToward, sameRange, type RowRange } from "../layout/visible-rows";
import { afterPaint } from "./after-paint";
import { highlightLayer } from "./view-state";
import { getActiveTab } from "../state";
import { escapeHtml } from "../line-render";
import { isWrapMode } from "../settings-access";
import { hasUnmeasuredRows, measureWrappedRows } from "./wrap-rows";
import { getScanLanguage } from "../languages";
import { scanCache } from "../scan-cache";
import { pendingRowHtml } from "./pending-highlight";

/** The decorations that touch the offsets [start, end]. */
function decorationsWithin(decorations: readonly LineDecoration[], start: number, end: number): LineDecoration[] {
  return decorations.filter((decoration) => decoration.start <= end && Math.max(decoration.end, decoration.start) >= start);
}

/** Markup of fully drawn rows of the text, each a `span.syntax-line` with its `data-line`. */
export function drawnRowsHtml(text: string, rows: readonly number[], decorations?: readonly LineDecoration[]): string {
  if (rows.length === 0) return "";
  const { lines, source } = readersOf(text);
  const startOffset = lines.lineStart(rows[0]!);
  const endOffset = lines.lineEnd(rows[rows.length - 1]!);
  const byLine = decorations
    ? groupDecorationsByLine(text, decorationsWithin(decorations, startOffset, endOffset))
    : decorationsOfRows(text, rows.filter((row) => row >= 1 && row <= lines.lineCount));
  const charWidth = measureCharWidth();
  const context = lineRenderContext(text);
  // Rows past the scan that is under way wait for it as plain text.
  const scanned = scanCache.scanFrontier(source, getScanLanguage(getActiveTab()));
  let html = "";
  for (const row of rows) {
    if (row < 1 || row > lines.lineCount) continue;
    const start = lines.lineStart(row);
    const end = lines.lineEnd(row);
    if (end > scanned) {
      html += pendingRowHtml(row, source.slice(start, end), start, context);
      continue;
    }
    const content = renderLineContentHtml(source.slice(start, end), start, byLine.get(row) ?? [], indentGuideColumnsInText(source, start, end), charWidth, context);
    html += `<span class="syntax-line" data-line="${row}">${content}</span>`;
  }
  return html;
}

/** Sets the space around the drawn rows of both lists for a document of `rows` lines. */
export function applyDrawnPadding(range: RowRange | null, rows: number): void {
  applyWindowPadding(highlightLayer(), drawnRowSpace(range, rows));
}

/**
 * Draws the rows of `range` (the rows wanted now by default) into the
 * highlight layer, keeping the rows that are drawn already (mapped through
 * `moved` after an edit), and the line numbers of the same rows. Returns
 * the rows drawn anew.
 */
export function drawWindow(
  text: string,
  range: RowRange = wantedRange(linesOf(text).lineCount),
  options: { moved?: (oldRow: number) => number | null; make?: (rows: readonly number[]) => string; decorations?: readonly LineDecoration[] } = {},
): number[] {
  const rows = linesOf(text).lineCount;
  const make = options.make ?? ((wanted: readonly number[]) => drawnRowsHtml(text, wanted, options.decorations));
  const fresh = reconcileRows(highlightLayer(), range, make, options.moved);
  applyDrawnPadding(range, rows);
  // The gutter is empty without a tab (the empty editor).
  if (getActiveTab()) drawGutterRows(range, rows);
  if (isWrapMode()) measureWrappedRows(text, fresh);
  return fresh;
}

/** Rows of plain escaped text (a lightweight tab's), each a `span.syntax-line` with its `data-line`. */
function plainRowsHtml(text: string, rows: readonly number[]): string {
  const { lines, source } = readersOf(text);
  let html = "";
  for (const row of rows) html += `<span class="syntax-line" data-line="${row}">${escapeHtml(source.slice(lines.lineStart(row), lines.lineEnd(row))) || " "}</span>`;
  return html;
}

/**
 * A lightweight tab's rows near the screen, as plain text and without line
 * numbers; `keep` keeps the rows drawn already (the text is the same).
 */
export function drawPlainWindow(text: string, keep = false, range: RowRange = wantedRange(linesOf(text).lineCount)): void {
  const fresh = reconcileRows(highlightLayer(), range, (wanted) => plainRowsHtml(text, wanted), keep ? (row) => row : () => null);
  applyDrawnPadding(range, linesOf(text).lineCount);
  if (isWrapMode()) measureWrappedRows(text, fresh);
}

/** Script time one frame after a scroll may give to the rows that come into the window. */
const windowFillBudgetMs = 4;
/** Rows drawn at a time while the window grows. */
const windowFillBatch = 6;

/**
 * Grows the window toward the rows wanted around the screen, a few rows at
 * a time for at most `windowFillBudgetMs`, and asks for another frame while
 * rows are missing. Only without wrapping (wrap mode draws what `#editor`
 * holds, at once). The screen is read once: reading it again would lay out
 * the rows just drawn.
 */
function fillWindow(): void {
  const tab = getActiveTab();
  if (!tab || tab.lightweightMode || isWrapMode()) return;
  const rows = linesOf(tab.text).lineCount;
  const target = wantedRange(rows);
  const screen = rowsOnScreenNow(rows);
  const started = performance.now();
  for (;;) {
    const current = drawnRangeOf(highlightLayer());
    if (!current || current.last > rows || sameRange(current, target)) return;
    drawWindow(tab.text, growToward(current, target, screen, windowFillBatch));
    if (performance.now() - started >= windowFillBudgetMs) break;
  }
  windowFill.request();
}

const windowFill = afterPaint(fillWindow);

/**
 * After a scroll: moves the window when the rows on screen left it. Without
 * wrapping only the rows on screen that are not drawn are drawn at once;
 * the margin around them follows after the frame is painted.
 */
export function refreshDrawnWindow(): boolean {
  const tab = getActiveTab();
  if (!tab) return false;
  const layer = highlightLayer();
  const current = drawnRangeOf(layer);
  if (!current) return false;
  const rows = linesOf(tab.text).lineCount;
  const next = wantedRange(rows, current);
  if (sameRange(next, current)) {
    // A view drawn for other heights (a restored tab view): its rows are measured for these.
    if (isWrapMode() && hasUnmeasuredRows(tab.text, current.first, current.last)) measureWrappedRows(tab.text, []);
    return false;
  }
  if (tab.lightweightMode) {
    drawPlainWindow(tab.text, true, next);
    return true;
  }
  if (isWrapMode() || current.last > rows) {
    drawWindow(tab.text, next);
    return true;
  }
  windowFill.request();
  const screen = rowsOnScreenNow(rows);
  if (containsRange(current, screen)) return false;
  drawWindow(tab.text, coverScreen(current, screen, next));
  return true;
}
