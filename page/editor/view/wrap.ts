// Switching between wrapped and scrolled long lines, and re-measuring the
// wrapped rows when the width they wrap at changes.
import { el, part } from "../../ui";
import { hideInputLineEditor } from "./input-line";
import { renderDocument } from "./document-render";
import { applyHighlightLayerWidth } from "./layer-width";
import { renderLineNumbers, updateLineNumberMarks } from "./line-numbers";
import { layoutMinimap } from "./minimap";
import { scheduleRender } from "./render-schedule";
import { setHorizontalScroll } from "./scroll-sync";
import { isWrapMode } from "../settings-access";
import { getActiveTab } from "../state";
import { writeEditorValue } from "../editing/mirror";
import { setAreaDocumentSelection } from "../editing/area-window";
import { textPaddingTop } from "../editing/metrics";
import { cssNumber } from "../css-number";
import { anchorWrapLine, forgetWrapHeights, wrapHeightsFor } from "../layout/wrap-layout";
import type { ScrollAnchor } from "../layout/wrap-heights";
import { documentScroller } from "../dom";

let wrapMetricsFrame = 0;

/** In the next frame: when the wrap width changed, the document is drawn again. */
export function scheduleWrapMetricsRender(render = true): void {
  if (wrapMetricsFrame !== 0) cancelAnimationFrame(wrapMetricsFrame);
  wrapMetricsFrame = requestAnimationFrame(() => {
    wrapMetricsFrame = 0;
    const changed = applyHighlightLayerWidth();
    if (changed && isWrapMode() && getActiveTab() && render) scheduleRender(0, false, "metrics-change");
  });
}

/** The line at the top of the view and how far it reaches above it, as the view was drawn (wrapped or not). */
function lineAtTop(text: string, wrapped: boolean): ScrollAnchor {
  const style = getComputedStyle(el("editor"));
  const y = Math.max(0, documentScroller().scrollTop - textPaddingTop(style));
  if (wrapped) return wrapHeightsFor(text).anchorAt(y);
  const rowHeight = cssNumber(style.lineHeight, 24) || 24;
  const line = Math.floor(y / rowHeight) + 1;
  return { line, offset: y - (line - 1) * rowHeight };
}

/** The scroll position that puts an anchored line at the top of the view in the mode drawn now. */
function scrollTopOf(text: string, anchor: ScrollAnchor): number {
  const style = getComputedStyle(el("editor"));
  if (isWrapMode()) return textPaddingTop(style) + wrapHeightsFor(text).topOfAnchor(anchor);
  const rowHeight = cssNumber(style.lineHeight, 24) || 24;
  return textPaddingTop(style) + (anchor.line - 1) * rowHeight + Math.min(anchor.offset, rowHeight - 1);
}

export function applyLineWrapMode(): void {
  const wrap = isWrapMode();
  const area = part("editor-area");
  const wasWrapped = area.dataset.lineWrap === "true";
  const tab = getActiveTab();
  const top = tab && wasWrapped !== wrap ? lineAtTop(tab.text, wasWrapped) : null;
  area.dataset.lineWrap = String(wrap);
  el("editor").setAttribute("wrap", wrap ? "soft" : "off");
  el("input-line-editor").setAttribute("wrap", wrap ? "soft" : "off");
  if (wrap) setHorizontalScroll(0);
  applyHighlightLayerWidth();
  scheduleWrapMetricsRender();
  hideInputLineEditor();
  if (!wrap) forgetWrapHeights();
  if (!tab) return;
  // The rows around what #editor holds are lines or wrapped rows: it is
  // written again for the new mode, with the line at the top of the view
  // kept there.
  const scroller = documentScroller();
  const scrollTop = top ? scrollTopOf(tab.text, top) : scroller.scrollTop;
  writeEditorValue(tab.text, scrollTop, tab.selectionEnd);
  setAreaDocumentSelection(tab.selectionStart, tab.selectionEnd);
  scroller.scrollTop = scrollTop;
  renderLineNumbers(tab.text);
  // The line numbers measured the rows drawn for the other mode: the line
  // at the top stays there while the rows drawn now are measured.
  if (wrap && top) anchorWrapLine(top);
  renderDocument(tab.text, false);
  updateLineNumberMarks(tab.text);
  layoutMinimap();
}
