// The full render of the active document into the highlight layer.
import { hideInputLineEditor } from "../editing/input-line";
import { cancelDeferredRowRender } from "./deferred-render";
import { hideEditingLine } from "./editing-line";
import { applyHighlightLayerWidth } from "./layer-width";
import { syncLineNumberHeights } from "./line-numbers";
import { linesOf } from "../model/editor-model";
import { escapeHtml } from "../line-render";
import { getScanLanguage } from "../languages";
import { scanCache } from "../scan-cache";
import { renderLines } from "./row-render";
import { lineOfElement, wantedRange, wholeDocumentRows } from "./row-window";
import { drawPlainWindow, drawWindow } from "./window-render";
import { buildMinimapRows, markMinimapSearchRows } from "./minimap";
import { syncEditorScroll } from "./scroll-sync";
import { takeTransientState } from "./transient";
import { isWrapMode } from "./wrap-mode";
import { highlightLayer, viewState } from "./view-state";
import { getActiveTab } from "../state";

let plainRowsGeneration = 0;

/** Rows drawn as their escaped plain text, marked as not highlighted yet. */
function plainRowsHtml(text: string, rows: readonly number[]): string {
  const lines = linesOf(text);
  let html = "";
  for (const row of rows) {
    const line = text.slice(lines.lineStart(row), lines.lineEnd(row));
    html += `<span class="syntax-line is-pending-paste-render" data-line="${row}">${escapeHtml(line) || " "}</span>`;
  }
  return html;
}

/** Highlights the plain rows in the next frame, from the tab's text then (typing may have changed it). */
function highlightPlainRowsLater(tabId: string): void {
  const generation = ++plainRowsGeneration;
  requestAnimationFrame(() => {
    const tab = getActiveTab();
    if (generation !== plainRowsGeneration || !tab || tab.id !== tabId || tab.lightweightMode) return;
    const pending = [...highlightLayer().querySelectorAll(".is-pending-paste-render")];
    const rows = pending.map((row) => lineOfElement(row)).filter((row): row is number => row !== null);
    renderLines(tab.text, rows);
    for (const row of pending) row.classList.remove("is-pending-paste-render");
  });
}

export function renderDocument(text: string, rebuildMinimap = true): void {
  plainRowsGeneration += 1;
  cancelDeferredRowRender();
  hideEditingLine();
  hideInputLineEditor();
  const layer = highlightLayer();
  if (getActiveTab()?.lightweightMode) {
    // Plain escaped rows near the screen.
    drawPlainWindow(text);
    viewState.renderedRowCount = linesOf(text).lineCount;
    viewState.transientDecorationRows = new Set();
    if (rebuildMinimap) buildMinimapRows(text);
    syncEditorScroll();
    return;
  }
  applyHighlightLayerWidth();
  const rows = linesOf(text).lineCount;
  // Every drawn row is drawn anew: none of the old ones is kept.
  const tab = getActiveTab();
  if (tab && rows > wholeDocumentRows && !scanCache.hasScanResult(text, getScanLanguage(tab))) {
    // A document not scanned yet shows its first screen as plain text at
    // once; the whole-text scan and the highlighting follow in the next frame.
    drawWindow(text, wantedRange(rows), { moved: () => null, make: (wanted) => plainRowsHtml(text, wanted) });
    highlightPlainRowsLater(tab.id);
  } else {
    drawWindow(text, wantedRange(rows), { moved: () => null });
  }
  viewState.renderedRowCount = linesOf(text).lineCount;
  takeTransientState(text);
  if (rebuildMinimap) buildMinimapRows(text);
  else markMinimapSearchRows(text);
  if (isWrapMode()) syncLineNumberHeights();
  syncEditorScroll();
}
