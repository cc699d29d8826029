// The full render of the active document into the highlight layer.
import { hideInputLineEditor } from "./input-line";
import { cancelDeferredRowRender } from "./deferred-render";
import { hideEditingLine } from "./editing-line";
import { applyHighlightLayerWidth } from "./layer-width";
import { syncLineNumberHeights } from "./line-numbers";
import { linesOf, readersOf, sourceOf } from "../model/editor-model";
import { getScanLanguage } from "../languages";
import { scanCache } from "../scan-cache";
import { wantedRange } from "./row-window";
import { wholeDocumentRows } from "../model/render-choice";
import { drawnRowsHtml, drawPlainWindow, drawWindow } from "./window-render";
import { pendingRowHtml } from "./pending-highlight";
import { lineRenderContext } from "./decoration-sources";
import type { RowRange } from "../layout/visible-rows";
import { buildMinimapRows, markMinimapSearchRows, startGrowingMinimapRows } from "./minimap";
import { cancelDeferredHighlight, screenRows, startDeferredHighlight } from "./deferred-highlight";
import { syncEditorScroll } from "./scroll-sync";
import { takeTransientState } from "./transient";
import { isWrapMode } from "../settings-access";
import { viewState } from "./view-state";
import { getActiveTab } from "../state";
import { editorHooks } from "../hooks";

/** No row: under a Markdown preview every row waits as plain text. */
const noRows: RowRange = { first: 1, last: 0 };

/**
 * Markup of window rows for a long document whose highlighting comes in
 * slices: the rows on screen drawn at once (those the scan has passed), the
 * others as plain text waiting for theirs.
 */
function screenFirstRows(text: string, screen: RowRange): (rows: readonly number[]) => string {
  return (rows) => {
    const { lines, source } = readersOf(text);
    const context = lineRenderContext(text);
    const pending = (row: number) => pendingRowHtml(row, source.slice(lines.lineStart(row), lines.lineEnd(row)), lines.lineStart(row), context);
    const before = rows.filter((row) => row < screen.first);
    const after = rows.filter((row) => row > screen.last);
    const onScreen = rows.filter((row) => row >= screen.first && row <= screen.last);
    return before.map(pending).join("") + drawnRowsHtml(text, onScreen) + after.map(pending).join("");
  };
}

/**
 * Draws the active document anew. A long document is highlighted in slices
 * after its first screen when its scan is not known yet, or always with
 * `screenFirst` (a tab shown again: the rows off screen are not worth a
 * longer wait for the switch). Under the tab's Markdown preview every row
 * is drawn plain, and the slices wait for the source to show.
 */
export function renderDocument(text: string, rebuildMinimap = true, options: { screenFirst?: boolean } = {}): void {
  cancelDeferredRowRender();
  cancelDeferredHighlight();
  hideEditingLine();
  hideInputLineEditor();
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
  const source = sourceOf(text);
  const known = scanCache.hasScanResult(source, language);
  const covered = !!tab && editorHooks.markdownViewOf(tab)?.preview === true;
  const sliced = !!tab && (covered || (rows > wholeDocumentRows && (options.screenFirst === true || !known)));
  if (sliced) scanCache.beginScan(source, language);
  const make = covered ? screenFirstRows(text, noRows) : sliced && known ? screenFirstRows(text, screenRows(rows)) : undefined;
  drawWindow(text, wantedRange(rows), { moved: () => null, make });
  viewState.renderedRowCount = linesOf(text).lineCount;
  takeTransientState(text);
  if (rebuildMinimap && sliced) startGrowingMinimapRows(text);
  else if (rebuildMinimap) buildMinimapRows(text);
  else markMinimapSearchRows(text);
  if (sliced) startDeferredHighlight(tab.id);
  if (isWrapMode()) syncLineNumberHeights();
  syncEditorScroll();
}
