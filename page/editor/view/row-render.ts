// Redrawing single rows of the highlight layer (and their minimap rows)
// after edits, and choosing the rows whose look an edit can have changed.
import { getScanLanguage } from "../languages";
import {
  groupDecorationsByLine,
  indentGuideColumnsInText,
  minimapRowText,
  minimapRowTextOf,
  renderIndentGuides,
  renderLineHtml,
  type LineDecoration,
} from "../line-render";
import { linesOf, readersOf } from "../model/editor-model";
import { findChangedLines as findChangedRows } from "../model/render-diff";
import { needsFullRescan, scanCache } from "../scan-cache";
import { getActiveTab } from "../state";
import type { TextChange, TextRange } from "../text";
import type { TextBuffer } from "../text-buffer";
import { collectLineDecorationsNow, decorationsOfRows, lineRenderContext, unmatchedDecorationsNow } from "./decoration-sources";
import { syncLineNumberHeights } from "./line-numbers";
import { measureCharWidth } from "../layout/measure";
import { isMinimapShown, minimapRowElement } from "./minimap";
import type { RowRange } from "../layout/visible-rows";
import { drawnRangeOf, lineOfElement, rowElement } from "./row-window";
import { highlightLayer, minimapContent } from "./view-state";
import { pendingHighlightClass } from "./pending-highlight";
import { afterPaint } from "./after-paint";

/** Classes whose rows are redrawn after a splice wherever those rows went. */
export const decoratedRowSelector =
  ".unmatched-pair, .lsp-diagnostic, .replace-occurrence, .match-occurrence, .multi-selection, .multi-caret";

function setMinimapRow(row: number, rowText: string): void {
  const element = minimapRowElement(row);
  if (element) element.textContent = rowText;
}

/**
 * Minimap rows of lines redrawn one by one, written after the frame that
 * paints the drawn row: the web view repaints the box around everything a
 * frame changed, and a drawn row with its minimap row far below or above it
 * made that box the width of the pane and as tall as the gap (after every
 * pause in typing, the caret line's redraw). Each row takes the line of the
 * active text it stands for when it is written.
 */
const minimapRowsToFollow = new Set<number>();
const minimapRowsAfterPaint = afterPaint(() => {
  const text = getActiveTab()?.text;
  const rows = [...minimapRowsToFollow];
  minimapRowsToFollow.clear();
  if (text === undefined || !isMinimapShown()) return;
  const { lines, source } = readersOf(text);
  for (const row of rows) if (row <= lines.lineCount) setMinimapRow(row, minimapRowTextOf(source, lines.lineStart(row), lines.lineEnd(row)));
});

/** Redraws one row: its markup with decorations and the indent guides found from the whole text. */
export function renderLine(text: string, lineStart: number, row?: number | null): void {
  const { lines, source } = readersOf(text);
  const rowNumber = row ?? lines.lineAt(lineStart);
  const lineEnd = lines.lineEnd(lines.lineAt(lineStart));
  const element = rowElement(rowNumber);
  if (!element) {
    if (isMinimapShown()) setMinimapRow(rowNumber, minimapRowTextOf(source, lineStart, lineEnd));
    return;
  }
  const line = source.slice(lineStart, lineEnd);
  const decorations = collectLineDecorationsNow(text, lineStart, lineEnd);
  element.innerHTML =
    renderLineHtml(line, lineStart, lineEnd, decorations, lineRenderContext(text)) +
    renderIndentGuides(indentGuideColumnsInText(source, lineStart, lineEnd), measureCharWidth());
  syncLineNumberHeights([rowNumber]);
  if (isMinimapShown()) {
    minimapRowsToFollow.add(rowNumber);
    minimapRowsAfterPaint.request();
  }
}

function within(range: RowRange | null, row: number): boolean {
  return range !== null && row >= range.first && row <= range.last;
}

/** Redraws a set of rows with the given decorations (collected now by default). */
export function renderLines(text: string, rows: Iterable<number>, decorations?: readonly LineDecoration[]): void {
  drawRows(text, rows, decorations, isMinimapShown());
}

/**
 * Redraws drawn rows whose decorations alone changed (not their text): the
 * minimap's rows, plain text, stay as they are.
 */
export function renderRowDecorations(text: string, rows: Iterable<number>): void {
  drawRows(text, rows, undefined, false);
}

function drawRows(text: string, rows: Iterable<number>, decorations: readonly LineDecoration[] | undefined, minimap: boolean): void {
  if (getActiveTab()?.lightweightMode) return;
  // Read through the buffer: a read of the text itself would copy a text just joined from its parts.
  const { lines, source } = readersOf(text);
  const count = lines.lineCount;
  // Only rows one of the two lists draws can change: the others are left
  // out before any work (the rows of every find match can be thousands).
  const layerRows = drawnRangeOf(highlightLayer());
  const minimapRows = minimap ? drawnRangeOf(minimapContent()) : null;
  const shown = (row: number) => within(layerRows, row) || within(minimapRows, row);
  const wanted = [...new Set([...rows].map((row) => Math.min(Math.max(1, Math.floor(row)), count)).filter(shown))].sort((a, b) => a - b);
  if (wanted.length === 0) return;
  // Only drawn rows take decorations (the minimap's rows are plain text).
  const byLine = decorations ? groupDecorationsByLine(text, decorations) : decorationsOfRows(text, wanted.filter((row) => rowElement(row) !== null));
  const charWidth = measureCharWidth();
  const context = lineRenderContext(text);
  // A row past the scan under way is drawn again once the scan has passed it.
  const scanned = scanCache.scanFrontier(source, getScanLanguage(getActiveTab()));
  const drawn: number[] = [];
  for (const row of wanted) {
    const start = lines.lineStart(row);
    const end = lines.lineEnd(row);
    const line = source.slice(start, end);
    const element = rowElement(row);
    if (element) {
      element.innerHTML =
        renderLineHtml(line, start, end, byLine.get(row) ?? [], context) +
        renderIndentGuides(indentGuideColumnsInText(source, start, end), charWidth);
      if (end > scanned) element.classList.add(pendingHighlightClass);
      drawn.push(row);
    }
    if (minimap) setMinimapRow(row, minimapRowText(line));
  }
  syncLineNumberHeights(drawn);
}

export function renderLinesAtOffsets(text: string, offsets: readonly number[]): void {
  if (getActiveTab()?.lightweightMode) return;
  const lines = linesOf(text);
  renderLines(
    text,
    offsets.map((offset) => lines.lineAt(offset)),
  );
}

/**
 * Rows of the new text whose comment state the edit can have changed. Give
 * the old text's comment ranges when the scan cache has already moved on.
 */
export function findChangedLines(
  oldText: string,
  newText: string,
  change: TextChange | null = null,
  oldRanges: readonly TextRange[] | null = null,
): number[] {
  const language = getScanLanguage(getActiveTab());
  return findChangedRows(oldText, newText, change, {
    language,
    oldRanges: oldRanges ?? scanCache.peekCommentRanges(oldText, language),
    rangesOf: (text) => scanCache.getCommentRanges(text, language),
  });
}

/**
 * The drawn rows that hold unmatched marks now, or null when the edit cannot
 * change pairing. The texts come as what reads them (the delta's buffers):
 * looking their buffers up by the strings compares two texts just joined.
 */
export function snapshotUnmatchedRows(
  oldSource: string | TextBuffer,
  newSource: string | TextBuffer,
  change: TextChange | null,
): ReadonlySet<Element> | null {
  if (!change || !needsFullRescan(oldSource, newSource, change, getScanLanguage(getActiveTab()))) return null;
  const rows = new Set<Element>();
  for (const mark of highlightLayer().querySelectorAll(".unmatched-pair")) {
    const row = mark.closest(".syntax-line");
    if (row) rows.add(row);
  }
  return rows;
}

/** 1-based lines of row elements still in the layer (others are ignored). */
export function currentRowsOf(elements: Iterable<Element>): number[] {
  const layer = highlightLayer();
  const rows: number[] = [];
  for (const element of elements) {
    const line = element.parentNode === layer ? lineOfElement(element) : null;
    if (line !== null) rows.push(line);
  }
  return rows.sort((a, b) => a - b);
}

/** Rows of every unmatched-pair decoration in the list. */
export function unmatchedDecorationRows(text: string): number[] {
  const lines = linesOf(text);
  return unmatchedDecorationsNow(text).map((decoration) => lines.lineAt(decoration.start));
}

/** Redraws the given rows, plus, with a snapshot, the rows whose unmatched marks appear or disappear. */
export function renderChangedLines(text: string, rows: readonly number[], unmatched: ReadonlySet<Element> | null): void {
  if (!unmatched) {
    if (rows.length > 0) renderLines(text, rows);
    return;
  }
  renderLines(text, [...rows, ...currentRowsOf(unmatched), ...unmatchedDecorationRows(text)]);
}
