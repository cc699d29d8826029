// Reads the page state that the drawn lines depend on (scan result, focus,
// selection, diagnostics, carets, find matches, visible rows) and hands it to
// the pure decoration and line-markup functions.
import { editorHooks } from "../hooks";
import { settingsState, el } from "../../ui";
import { isEditorFocused } from "../focus";
import { getHighlightLanguage, getScanLanguage } from "../languages";
import {
  collectDecorationsOfStretches,
  collectLineDecorations,
  drawnColumnSlice,
  groupDecorationsByLine,
  unmatchedPairDecorations,
  type DecorationSources, type LineDecoration, type LineRenderContext } from "../line-render";
import { getEditorSelection } from "../editing/selection";
import type { SelectionRange } from "../model/apply-edit";
import { linesOf, multiCaretRanges, sourceOf } from "../model/editor-model";
import { scanCache } from "../scan-cache";
import { RangeList } from "../range-list";
import { getVisibleTextRange, type TextRange, type WrappedRowGeometry } from "../text";
import { isWrapMode } from "../settings-access";
import { wrapHeightsFor, wrapRowScreenAt } from "../layout/wrap-layout";
import { getActiveTab } from "../state";
import { cssNumber } from "../css-number";
import { textPaddingTop } from "../editing/metrics";
import { documentScroller } from "../dom";
import { screenColumns } from "../layout/column-screen";
import { columnWindowMinLength } from "../layout/column-window";

/** Where wrap mode's rows are, from the heights held for every line (measured where drawn, estimated elsewhere). */
function wrappedRowGeometry(text: string, paddingTop: number): WrappedRowGeometry {
  const index = wrapHeightsFor(text).index;
  return {
    count: index.rows,
    top: (row) => paddingTop + index.topOf(row),
    bottom: (row) => paddingTop + index.topOf(row + 1),
  };
}

/** The rows on screen with 80 rows of margin, as a text range. */
export function getVisibleTextRangeNow(text: string): TextRange {
  const editor = el<HTMLTextAreaElement>("editor");
  const style = getComputedStyle(editor);
  return getVisibleTextRange(linesOf(text), {
    scrollTop: documentScroller().scrollTop,
    viewHeight: documentScroller().clientHeight,
    lineHeight: cssNumber(style.lineHeight, 24),
    paddingTop: textPaddingTop(style),
    wrappedRows: isWrapMode() ? wrappedRowGeometry(text, textPaddingTop(style)) : null,
  });
}

/** The multi-caret ranges now held (none outside multi-caret mode). */
export function currentMultiCursorRanges(): readonly SelectionRange[] {
  return multiCaretRanges();
}

/** A lightweight tab is plain text: its text is never scanned (a scan of 50 MiB took seconds, again after each key). */
const plainTextScan = { phpTags: [], commentRanges: RangeList.empty, unmatchedRanges: [] } as const;

export function currentDecorationSources(text: string): DecorationSources {
  const tab = getActiveTab();
  const scan = tab?.lightweightMode ? plainTextScan : scanCache.getScanResult(sourceOf(text), getScanLanguage(tab));
  const selection = getEditorSelection();
  const focused = isEditorFocused();
  const diagnostics = tab ? editorHooks.getTabDiagnostics(tab.id) : undefined;
  const carets = currentMultiCursorRanges();
  const searchMatches = editorHooks.getSearchMatches();
  // Occurrences are looked for only when nothing stronger is drawn.
  const wantsOccurrences = carets.length === 0 && searchMatches.length === 0 && focused && selection.start !== selection.end;
  return {
    phpTags: scan.phpTags,
    commentRanges: scan.commentRanges,
    unmatchedRanges: scan.unmatchedRanges,
    editorFocused: focused,
    selectionStart: selection.start,
    selectionEnd: selection.end,
    diagnostics: diagnostics ?? [],
    multiCursorRanges: carets,
    searchMatches,
    activeSearchMatch: editorHooks.getActiveSearchMatch(),
    visibleRange: wantsOccurrences ? getVisibleTextRangeNow(text) : undefined,
  };
}

/** The marks of the active document's unmatched pairs (all of them: a key may make or break a pair far off). */
export function unmatchedDecorationsNow(text: string): LineDecoration[] {
  const sources = currentDecorationSources(text);
  return unmatchedPairDecorations(text, sources.unmatchedRanges, sources);
}

/**
 * The decorations of each of the given rows (sorted, within the text), each
 * run of consecutive rows collected at once from the ranges it touches.
 */
export function decorationsOfRows(text: string, rows: readonly number[]): Map<number, LineDecoration[]> {
  const lines = linesOf(text);
  const runs: { first: number; last: number; drawn?: TextRange }[] = [];
  const context = lineRenderContext(text);
  for (const row of rows) {
    const run = runs[runs.length - 1];
    if (run && row <= run.last) continue;
    // A row drawn by a window of its columns is a run of its own, collected over its window.
    const drawn = drawnStretchOf(text, lines.lineStart(row), lines.lineEnd(row), context);
    if (drawn) runs.push({ first: row, last: row, drawn });
    else if (run && !run.drawn && row === run.last + 1) run.last = row;
    else runs.push({ first: row, last: row });
  }
  const stretches = runs.map(({ first, last, drawn }) => drawn ?? { start: lines.lineStart(first), end: lines.lineEnd(last) });
  const found = collectDecorationsOfStretches(text, stretches, currentDecorationSources(text));
  const byRow = new Map<number, LineDecoration[]>();
  runs.forEach(({ first, last }, index) => {
    for (const [row, list] of groupDecorationsByLine(text, found[index]!)) {
      if (row >= first && row <= last) byRow.set(row, list);
    }
  });
  return byRow;
}

/**
 * The document offsets of the window of its columns that the line
 * [lineStart, lineEnd) is drawn by, or null when it is drawn whole.
 */
function drawnStretchOf(text: string, lineStart: number, lineEnd: number, context: LineRenderContext): TextRange | null {
  if (lineEnd - lineStart <= columnWindowMinLength) return null;
  // Read through the text's own reader: a slice of a text just joined from its parts would copy it whole.
  const drawn = drawnColumnSlice(sourceOf(text).slice(lineStart, lineEnd), context, lineStart);
  return drawn ? { start: lineStart + drawn.slice.start, end: lineStart + drawn.slice.end } : null;
}

/** The decorations of the part of a line that is drawn: the whole line, or a very long line's window. */
function collectDrawnLineDecorations(text: string, lineStart: number, lineEnd: number): LineDecoration[] {
  const drawn = drawnStretchOf(text, lineStart, lineEnd, lineRenderContext(text)) ?? { start: lineStart, end: lineEnd };
  return collectLineDecorations(text, drawn.start, drawn.end, currentDecorationSources(text));
}

/** The decorations touching one line, from the scan as it stands (never a fresh comment scan). */
export function collectScannedLineDecorations(text: string, lineStart: number, lineEnd: number): LineDecoration[] {
  return collectDrawnLineDecorations(text, lineStart, lineEnd);
}

/**
 * The decorations touching one line. A line that starts with a comment
 * token the cached comments do not cover gets a fresh comment scan first.
 */
export function collectLineDecorationsNow(text: string, lineStart: number, lineEnd: number): LineDecoration[] {
  scanCache.refreshLineComment(sourceOf(text), lineStart, lineEnd, getScanLanguage(getActiveTab()));
  return collectDrawnLineDecorations(text, lineStart, lineEnd);
}

/** What the line markup needs of the active document. */
export function lineRenderContext(text: string): LineRenderContext {
  return {
    source: { language: getHighlightLanguage(getActiveTab()), text },
    editorBackground: settingsState.themeColors?.editorBackground ?? null,
    screen: () => screenColumns(),
    rows: (lineStart) => wrapRowScreenAt(text, lineStart),
  };
}
