// The full render of the active document into the highlight layer.
import { hideInputLineEditor } from "../editing/input-line";
import { cancelDeferredRowRender } from "./deferred-render";
import { hideEditingLine } from "./editing-line";
import { applyHighlightLayerWidth } from "./layer-width";
import { syncLineNumberHeights } from "./line-numbers";
import { linesOf } from "../model/editor-model";
import { getScanLanguage } from "../languages";
import { scanCache } from "../scan-cache";
import { wantedRange, wholeDocumentRows } from "./row-window";
import { drawPlainWindow, drawWindow } from "./window-render";
import { buildMinimapRows, markMinimapSearchRows, startGrowingMinimapRows } from "./minimap";
import { cancelDeferredHighlight, startDeferredHighlight } from "./deferred-highlight";
import { syncEditorScroll } from "./scroll-sync";
import { takeTransientState } from "./transient";
import { isWrapMode } from "./wrap-mode";
import { highlightLayer, viewState } from "./view-state";
import { getActiveTab } from "../state";

export function renderDocument(text: string, rebuildMinimap = true): void {
  cancelDeferredRowRender();
  cancelDeferredHighlight();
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
  const language = getScanLanguage(tab);
  // A long document not scanned yet shows its first screen as plain text at
  // once; the scan, the highlighting and the minimap rows follow in slices.
  const sliced = !!tab && rows > wholeDocumentRows && !scanCache.hasScanResult(text, language);
  if (sliced) scanCache.beginScan(text, language);
  drawWindow(text, wantedRange(rows), { moved: () => null });
  viewState.renderedRowCount = linesOf(text).lineCount;
  takeTransientState(text);
  if (rebuildMinimap && sliced) startGrowingMinimapRows(text);
  else if (rebuildMinimap) buildMinimapRows(text);
  else markMinimapSearchRows(text);
  if (sliced) startDeferredHighlight(tab.id);
  if (isWrapMode()) syncLineNumberHeights();
  syncEditorScroll();
}
