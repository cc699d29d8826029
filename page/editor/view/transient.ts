// Decorations that follow the selection and the scroll position (multi-caret
// marks, find matches, occurrences of the selected text): refreshed after a
// short pause, and only over the rows that carried or now carry them.
import { isEditorFocused } from "../focus";
import { findSelectedTextOccurrences, getMarkableSelectionText } from "../line-render";
import { getEditorSelection } from "../editing/selection";
import { editorHooks } from "../hooks";
import { rowsOfRanges } from "../model/render-diff";
import type { TextRange } from "../text";
import { currentMultiCursorRanges, getVisibleTextRangeNow } from "./decoration-sources";
import { markMinimapSearchRows } from "./minimap";
import { renderLines } from "./row-render";
import { viewState } from "./view-state";
import { getActiveTab } from "../state";

const transientRefreshDelay = 80;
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

export function refreshTransientDecorations(text: string, previous: ReadonlySet<number> = viewState.transientDecorationRows): void {
  const current = findTransientDecorationRows(text);
  const rows = new Set([...previous, ...current]);
  if (rows.size > 0) renderLines(text, rows);
  viewState.transientDecorationRows = current;
  viewState.renderedSelectedMatchQuery = getMarkedSelectionText();
  markMinimapSearchRows(text);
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
