// The full render of the active document into the highlight layer.
import { hideInputLineEditor } from "../pending";
import { countLines } from "../text";
import { cancelDeferredRowRender } from "./deferred-render";
import { hideEditingLine } from "./editing-line";
import { applyHighlightLayerWidth } from "./layer-width";
import { syncLineNumberHeights } from "./line-numbers";
import { linesOf } from "../model/editor-model";
import { wantedRange } from "./row-window";
import { applyDrawnPadding, drawWindow } from "./window-render";
import { buildMinimapRows, markMinimapSearchRows } from "./minimap";
import { syncEditorScroll } from "./scroll-sync";
import { takeTransientState } from "./transient";
import { isWrapMode } from "./wrap-mode";
import { getActiveTab, highlightLayer, viewState } from "./view-state";

export function renderDocument(text: string, rebuildMinimap = true): void {
  cancelDeferredRowRender();
  hideEditingLine();
  hideInputLineEditor();
  const layer = highlightLayer();
  if (getActiveTab()?.lightweightMode) {
    // Plain text, as one text node: never parsed as markup.
    layer.textContent = text || " ";
    applyDrawnPadding(null, 0);
    viewState.renderedRowCount = countLines(text);
    viewState.transientDecorationRows = new Set();
    if (rebuildMinimap) buildMinimapRows(text);
    syncEditorScroll();
    return;
  }
  applyHighlightLayerWidth();
  // Every drawn row is drawn anew: none of the old ones is kept.
  drawWindow(text, wantedRange(linesOf(text).lineCount), { moved: () => null });
  viewState.renderedRowCount = linesOf(text).lineCount;
  takeTransientState(text);
  if (rebuildMinimap) buildMinimapRows(text);
  else markMinimapSearchRows(text);
  if (isWrapMode()) syncLineNumberHeights();
  syncEditorScroll();
}
