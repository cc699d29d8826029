// Row splices: an edit that changes the line count replaces the rows it
// touched in the three parallel row lists (drawn rows, line numbers,
// minimap rows) instead of rebuilding them. Each splice checks that the
// lists still match the old text and answers false when they do not.
import { tellViewUpdate } from "../hooks";
import { renderPendingRowHtml } from "../line-render";
import { el } from "../../ui";
import { activeModel, existingModelOf, linesOf, readersOf, type TextReaders } from "../model/editor-model";
import type { LineLookup } from "../model/line-index";
import { rowSpliceOf } from "../model/render-choice";
import { getActiveTab } from "../state";
import { countLines, getRowSplice, type RowSplice } from "../text";
import { renderDocument } from "./document-render";
import { renderRowsInFrames } from "./deferred-render";
import {
  clearDiagnosticMarks,
  renderCurrentLineHighlight,
  renderLineNumbers,
  syncLineNumberHeights,
  updateLineNumberMarks,
} from "./line-numbers";
import { drawnRangeOf, wantedRange } from "./row-window";
import { wholeDocumentRows } from "../model/render-choice";
import { drawnRowsHtml, drawWindow } from "./window-render";
import { drawMinimapRows, isMinimapShown, markMinimapSearchRows } from "./minimap";
import { decoratedRowSelector, currentRowsOf, findChangedLines, renderLine, renderLines, unmatchedDecorationRows } from "./row-render";
import { syncEditorScroll } from "./scroll-sync";
import { takeTransientState } from "./transient";
import { isWrapMode } from "../settings-access";
import { highlightLayer, lineNumbersList, minimapContent, viewState } from "./view-state";
import { drawPlainWindow } from "./window-render";

function canSplice(oldCount: number, splice: RowSplice): boolean {
  const drawn = drawnRangeOf(highlightLayer());
  const numbers = drawnRangeOf(lineNumbersList());
  if (!drawn || !numbers || drawn.last > oldCount || drawn.first !== numbers.first || drawn.last !== numbers.last) return false;
  if (splice.startRow < 1 || splice.startRow > oldCount + 1) return false;
  if (splice.startRow + splice.removeRowCount - 1 > oldCount) return false;
  const minimap = drawnRangeOf(minimapContent());
  return !isMinimapShown() || (minimap !== null && minimap.last <= oldCount);
}

/** Row elements that carry decorations redrawn after a splice wherever they went. */
function rememberDecoratedRows(): Element[] {
  const rows = new Set<Element>();
  for (const mark of highlightLayer().querySelectorAll(decoratedRowSelector)) {
    const row = mark.closest(".syntax-line");
    if (row) rows.add(row);
  }
  return [...rows];
}

function insertedRows(splice: RowSplice): number[] {
  return Array.from({ length: splice.insertRowCount }, (_, index) => splice.startRow + index);
}

function lineTextOf({ lines, source }: TextReaders, row: number): string {
  return row > lines.lineCount ? "" : source.slice(lines.lineStart(row), lines.lineEnd(row));
}

/**
 * The rows an edit replaced, the rows whose comment state it changed and the
 * old line count, as the tab's model answers them for its latest edit; the
 * texts are compared only when `oldText` to `newText` is not that edit.
 */
function rowChange(oldText: string, newText: string): { splice: RowSplice; commentRows: readonly number[] | null; oldCount: number } | null {
  const model = activeModel();
  const delta = model?.lastDelta;
  if (model && delta?.lines && model.text === newText && delta.after.text === newText && delta.before.text === oldText) {
    return { splice: rowSpliceOf(delta.lines), commentRows: model.lastCommentRows, oldCount: model.lineCount - delta.lines.countChange };
  }
  const splice = getRowSplice(oldText, newText);
  return splice && { splice, commentRows: null, oldCount: countLines(oldText) };
}

/** Where a drawn row of the old text went: null for the rows the edit replaced. */
function rowMover(splice: RowSplice): (oldRow: number) => number | null {
  const end = splice.startRow + splice.removeRowCount;
  const shift = splice.insertRowCount - splice.removeRowCount;
  return (oldRow) => (oldRow < splice.startRow ? oldRow : oldRow < end ? null : oldRow + shift);
}

/** The drawn window after the edit: the old one moved with the rows after the edit. */
function windowAfter(oldCount: number, newText: string, splice: RowSplice) {
  const current = drawnRangeOf(highlightLayer());
  const count = linesOf(newText).lineCount;
  if (!current || count <= wholeDocumentRows || isWrapMode() || oldCount <= wholeDocumentRows) return wantedRange(count);
  return wantedRange(count, { first: current.first, last: Math.min(count, Math.max(current.first, current.last + splice.insertRowCount - splice.removeRowCount)) });
}

function spliceMinimap(newText: string, splice: RowSplice, refreshMinimapMarks: boolean): void {
  const drawn = drawnRangeOf(minimapContent());
  if (isMinimapShown() && drawn) {
    // The rows that stay move with the edit; the layout afterwards draws the rows the track shows.
    const count = linesOf(newText).lineCount;
    const last = Math.min(count, Math.max(drawn.first, drawn.last + splice.insertRowCount - splice.removeRowCount));
    drawMinimapRows(newText, { first: Math.min(drawn.first, last), last }, rowMover(splice));
    if (refreshMinimapMarks) markMinimapSearchRows(newText);
  }
  clearDiagnosticMarks();
}

function finishSplice(newText: string, splice: RowSplice, oldCount: number): void {
  if (isWrapMode()) {
    // Rows after the splice moved to other line numbers when the count changed.
    const count = linesOf(newText).lineCount;
    const last = count === oldCount ? splice.startRow + splice.insertRowCount - 1 : count;
    syncLineNumberHeights(Array.from({ length: Math.max(0, last - splice.startRow + 1) }, (_, index) => splice.startRow + index));
  }
  updateLineNumberMarks(newText);
  syncEditorScroll();
}

/** Splices the rows of a line-count change, drawn at once; false when the caller must render in full. */
export function renderLineCountChange(oldText: string, newText: string): boolean {
  if (oldText === newText) return true;
  const change = rowChange(oldText, newText);
  if (!change) return false;
  const { splice, oldCount } = change;
  const tab = getActiveTab();
  if (tab?.lightweightMode) {
    drawPlainWindow(newText);
    viewState.renderedRowCount = linesOf(newText).lineCount;
    renderCurrentLineHighlight(newText);
    syncEditorScroll();
    return true;
  }
  if (!canSplice(oldCount, splice)) return false;
  const remembered = rememberDecoratedRows();
  clearDiagnosticMarks();
  drawWindow(newText, windowAfter(oldCount, newText, splice), { moved: rowMover(splice) });
  spliceMinimap(newText, splice, true);
  viewState.renderedRowCount = linesOf(newText).lineCount;
  takeTransientState(newText);
  const commentRows = change.commentRows ?? findChangedLines(oldText, newText);
  const redraw = [...commentRows, ...currentRowsOf(remembered), ...unmatchedDecorationRows(newText)];
  renderLines(newText, redraw);
  finishSplice(newText, splice, oldCount);
  tellViewUpdate("moved");
  return true;
}

/** Splices pasted rows as plain text at once and highlights them over animation frames. */
export function renderPasteRows(oldText: string, newText: string): boolean {
  if (oldText === newText) return true;
  const tab = getActiveTab();
  if (!tab || tab.lightweightMode) return false;
  const change = rowChange(oldText, newText);
  if (!change || !canSplice(change.oldCount, change.splice)) return false;
  const { splice, oldCount } = change;
  const remembered = rememberDecoratedRows();
  const readers = readersOf(newText);
  const { lines } = readers;
  const inserted = insertedRows(splice);
  const firstInserted = splice.startRow;
  const lastInserted = splice.startRow + splice.insertRowCount - 1;
  clearDiagnosticMarks();
  // Pasted rows show their plain text first; rows that only scrolled into the window are drawn in full.
  const make = (rows: readonly number[]) => {
    let html = "";
    const full: number[] = [];
    for (const row of rows) {
      if (row >= firstInserted && row <= lastInserted) {
        html += drawnRowsHtml(newText, full);
        full.length = 0;
        html += renderPendingRowHtml(lineTextOf(readers, row), row);
      } else {
        full.push(row);
      }
    }
    return html + drawnRowsHtml(newText, full);
  };
  drawWindow(newText, windowAfter(oldCount, newText, splice), { moved: rowMover(splice), make });
  spliceMinimap(newText, splice, false);
  viewState.renderedRowCount = lines.lineCount;
  viewState.renderedSelectedMatchQuery = "";
  viewState.transientDecorationRows = new Set();
  finishSplice(newText, splice, oldCount);
  renderRowsInFrames(tab.id, oldText, newText, inserted, remembered);
  tellViewUpdate("moved");
  return true;
}

let lastWrappedEditText: string | null = null;
let lastCompositionBase: string | null = null;

/** The text a composition running in `#editor` began over, or null. */
function compositionBaseText(): string | null {
  const tab = getActiveTab();
  const composition = tab ? existingModelOf(tab)?.composition : null;
  return composition?.area === "editor" ? composition.text : null;
}

/** Wrap-mode redraw during a composition: a splice when rows come or go, else the caret's row. */
export function renderWrappedEditLine(text: string, caret?: number): void {
  const base = compositionBaseText();
  // A new composition (or none) makes the last drawn text meaningless.
  if (base !== lastCompositionBase) lastWrappedEditText = null;
  lastCompositionBase = base;
  const previous = lastWrappedEditText ?? base ?? text;
  const at = caret ?? el<HTMLTextAreaElement>("editor").selectionEnd;
  const splice = getRowSplice(previous, text);
  if (splice && (splice.removeRowCount > 1 || splice.insertRowCount > 1)) {
    if (!renderLineCountChange(previous, text)) {
      renderLineNumbers(text);
      renderDocument(text, true);
    }
  } else {
    const lines = linesOf(text);
    const line = lines.lineRangeAt(at);
    renderLine(text, line.start, lines.lineAt(line.start));
  }
  lastWrappedEditText = text;
  updateLineNumberMarks(text);
  syncEditorScroll();
}
