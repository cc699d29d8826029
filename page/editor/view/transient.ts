// Decorations that follow the selection and the scroll position (multi-caret
// marks, find matches, occurrences of the selected text): refreshed after a
// short pause, and only over the rows that carried or now carry them. When
// those are many (thousands of find matches), the rows on screen are drawn
// at once, the rest of the drawn window and the minimap's match marks after
// that frame is painted.
import { isEditorFocused } from "../focus";
import { findSelectedTextOccurrences, getMarkableSelectionText } from "../line-render";
import { getEditorSelection } from "../editing/selection";
import { editorHooks } from "../hooks";
import { rowsOfRanges } from "../model/render-diff";
import type { TextRange } from "../text";
import { currentMultiCursorRanges, getVisibleTextRangeNow } from "./decoration-sources";
import { markMinimapSearchRows } from "./minimap";
import { renderLines, renderRowDecorations } from "./row-render";
import { linesOnScreenNow } from "./row-window";
import { afterPaint } from "./after-paint";
import { viewState } from "./view-state";
import { getActiveTab } from "../state";

const transientRefreshDelay = 80;
/** Up to this many rows to draw, a refresh draws them all at once. */
const rowsDrawnAtOnce = 64;
let transientTimer: ReturnType<typeof setTimeout> | null = null;

/** The selected text whose occurrences are to be marked, or "". */
export function getMarkedSelectionText(): string {
  if (currentMultiCursorRanges().length > 0 || !isEditorFocused()) return "";
  const selection = getEditorSelection();
  if (selection.start === selection.end) return "";
  const text = getActiveTab()?.text ?? "";
  return getMarkableSelectionText(text.slice(Math.min(selection.start, selection.end), Math.max(selection.start, selection.end)));
}

/** The rows of the last find matches looked at: a find refreshes twice (its selection, then its matches), with thousands of matches. */
let lastMatchRows: { text: string; matches: readonly TextRange[]; rows: ReadonlySet<number> } | null = null;

function rowsOfMatches(text: string, matches: readonly TextRange[]): ReadonlySet<number> {
  if (lastMatchRows?.text !== text || lastMatchRows.matches !== matches) {
    lastMatchRows = { text, matches, rows: rowsOfRanges(text, matches.filter((match) => match.start < match.end)) };
  }
  return lastMatchRows.rows;
}

/** Rows touched by the multi-caret ranges, else the find matches, else the occurrences of the selected text. */
function findTransientDecorationRows(text: string): ReadonlySet<number> {
  const carets = currentMultiCursorRanges();
  if (carets.length > 0) return rowsOfRanges(text, carets);
  const matchRows = rowsOfMatches(text, editorHooks.getSearchMatches());
  if (matchRows.size > 0) return matchRows;
  if (!isEditorFocused()) return new Set();
  const selection = getEditorSelection();
  if (selection.start === selection.end) return new Set();
  return rowsOfRanges(text, findSelectedTextOccurrences(text, selection.start, selection.end, getVisibleTextRangeNow(text)));
}

/** Takes the transient state of freshly drawn rows. */
export function takeTransientState(text: string): void {
  viewState.transientDecorationRows = findTransientDecorationRows(text);
  viewState.renderedSelectedMatchQuery = getMarkedSelectionText();
}

/**
 * Rows off screen whose marks a refresh left for after the paint, and
 * whether the minimap's match marks wait too; a refresh before then takes
 * them in.
 */
const behind = { rows: new Set<number>(), minimap: false };
const drawBehind = afterPaint(() => {
  const rows = [...behind.rows];
  const minimap = behind.minimap;
  behind.rows.clear();
  behind.minimap = false;
  const tab = getActiveTab();
  if (!tab) return;
  // Each row is drawn for the text and marks as they are now.
  if (rows.length > 0) renderRowDecorations(tab.text, rows);
  if (minimap) markMinimapSearchRows(tab.text);
});

/**
 * Draws the rows that carried (`previous`) or now carry transient marks.
 * With `edited`, those rows' texts changed too (a multi-caret edit): they
 * and their minimap rows are all drawn at once, as are a few rows.
 */
export function refreshTransientDecorations(
  text: string,
  previous: ReadonlySet<number> = viewState.transientDecorationRows,
  edited = false,
): void {
  const current = findTransientDecorationRows(text);
  const rows = new Set([...previous, ...current, ...behind.rows]);
  viewState.transientDecorationRows = current;
  viewState.renderedSelectedMatchQuery = getMarkedSelectionText();
  behind.rows.clear();
  if (edited || rows.size <= rowsDrawnAtOnce) {
    drawBehind.cancel();
    behind.minimap = false;
    // Only the marks changed unless edited: the minimap's rows (plain text) stay as they are then.
    if (rows.size > 0) (edited ? renderLines : renderRowDecorations)(text, rows);
    markMinimapSearchRows(text);
    return;
  }
  // Thousands of find matches mark rows far beyond the screen: only its rows hold the frame.
  const screen = linesOnScreenNow(text);
  const onScreen: number[] = [];
  for (const row of rows) {
    if (row >= screen.first && row <= screen.last) onScreen.push(row);
    else behind.rows.add(row);
  }
  if (onScreen.length > 0) renderRowDecorations(text, onScreen);
  behind.minimap = true;
  // After the paint of the frame this refresh is drawn in.
  drawBehind.cancel();
  drawBehind.request();
}

export function scheduleTransientDecorationRefresh(): void {
  if (getMarkedSelectionText() === "" && viewState.renderedSelectedMatchQuery === "" && viewState.transientDecorationRows.size === 0) {
    return;
  }
  if (transientTimer !== null) clearTimeout(transientTimer);
  transientTimer = setTimeout(() => {
    transientTimer = null;
    const tab = getActiveTab();
    if (tab) refreshTransientDecorations(tab.text);
  }, transientRefreshDelay);
}
