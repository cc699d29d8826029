// Switching between wrapped and scrolled long lines, and re-measuring the
// wrapped rows when the width they wrap at changes.
import { el, part } from "../elements";
import { hideInputLineEditor } from "../editing/input-line";
import { renderDocument } from "./document-render";
import { applyHighlightLayerWidth } from "./layer-width";
import { renderLineNumbers, updateLineNumberMarks } from "./line-numbers";
import { layoutMinimap } from "./minimap";
import { scheduleRender } from "./render-schedule";
import { setHorizontalScroll } from "./scroll-sync";
import { isWrapMode } from "./wrap-mode";
import { getActiveTab } from "../state";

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

export function applyLineWrapMode(): void {
  const wrap = isWrapMode();
  part("editor-area").dataset.lineWrap = String(wrap);
  el("editor").setAttribute("wrap", wrap ? "soft" : "off");
  el("input-line-editor").setAttribute("wrap", wrap ? "soft" : "off");
  if (wrap) setHorizontalScroll(0);
  applyHighlightLayerWidth();
  scheduleWrapMetricsRender();
  hideInputLineEditor();
  const tab = getActiveTab();
  if (!tab) return;
  renderLineNumbers(tab.text);
  renderDocument(tab.text, false);
  updateLineNumberMarks(tab.text);
  layoutMinimap();
}
