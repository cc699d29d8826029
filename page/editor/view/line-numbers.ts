// The gutter: one empty `span.line-number` per line (the stylesheet draws
// the number), its marks, the current-line band, and the geometry of rows.
import { editorHooks } from "../hooks";
import { el, setAttr } from "../../ui";
import { findMatchLines } from "../tools/tag-match";
import { clamp, type TextRange } from "../text";
import { linesOf } from "../model/editor-model";
import { isWrapMode } from "../settings-access";
import { highlightLayer, lineNumbersList, viewState } from "./view-state";
import { applyHighlightLayerWidth } from "./layer-width";
import { clearGutterRows, drawGutterRows, gutterMarks, setGutterMarks } from "./gutter-window";
import { drawnChild, drawnRangeOf, wantedRange } from "./row-window";
import { syncEditorScroll, syncLineNumberScroll } from "./scroll-sync";
import { cssNumber } from "../css-number";
import { getActiveTab } from "../state";
import { textPaddingTop } from "../editing/metrics";
import { documentScroller } from "../dom";
import { wrapHeightsFor } from "../layout/wrap-layout";
import { measureWrappedRows } from "./wrap-rows";

export interface RowGeometry {
  top: number;
  height: number;
}

/** The element's top relative to the highlight layer, and its height. */
function measureRowBox(element: Element): RowGeometry {
  const box = element.getBoundingClientRect();
  return { top: box.top - highlightLayer().getBoundingClientRect().top, height: box.height };
}

/** Top and height of a 1-based row in the highlight layer's content coordinates. */
export function getRowGeometry(text: string, row: number): RowGeometry {
  const style = getComputedStyle(el("editor"));
  const lineHeight = cssNumber(style.lineHeight, 24);
  const paddingTop = textPaddingTop(style);
  if (isWrapMode()) {
    const line = clamp(row, 1, linesOf(text).lineCount);
    const element = drawnChild(highlightLayer(), line);
    if (element) {
      const box = measureRowBox(element);
      return { top: box.top, height: Math.max(lineHeight, box.height) };
    }
    // A line not drawn: where its held (estimated or measured) height puts it.
    const index = wrapHeightsFor(text).index;
    return { top: paddingTop + index.topOf(line), height: index.heightOf(line) };
  }
  return { top: paddingTop + (row - 1) * lineHeight, height: lineHeight };
}

/** Redraws the current-line band at the row of the selection start; empty without a tab or for a lightweight tab. */
export function renderCurrentLineHighlight(text: string): void {
  const layer = el("line-highlight-layer");
  const tab = getActiveTab();
  if (!tab || tab.lightweightMode) {
    layer.replaceChildren();
    return;
  }
  const geometry = getRowGeometry(text, linesOf(text).lineAt(tab.selectionStart));
  let band = layer.firstElementChild as HTMLElement | null;
  if (!band || layer.childElementCount !== 1) {
    band = document.createElement("div");
    band.className = "line-highlight-row is-active";
    band.textContent = "\u00a0";
    layer.replaceChildren(band);
  }
  setAttr(band, "style", `transform: translateY(${geometry.top}px); height: ${geometry.height}px`);
}

/**
 * Removes the list's children from the last to the first. The numbers are
 * CSS counters, and the web view recounts every later counter when one is
 * removed, so removing from the end is the only order that stays linear.
 */
export function removeChildrenFromEnd(list: Element, keep = 0): void {
  for (let extra = list.childNodes.length - keep; extra > 0 && list.lastChild; extra -= 1) list.lastChild.remove();
}

/** Rebuilds the list for the active tab (emptied without one or for a lightweight tab). */
export function renderLineNumbers(text: string): void {
  const tab = getActiveTab();
  viewState.wrappedLineNumberMetricsApplied = false;
  if (!tab || tab.lightweightMode) {
    clearGutterRows();
    renderCurrentLineHighlight(text);
    return;
  }
  const list = lineNumbersList();
  for (const row of [...list.querySelectorAll("[style]")]) row.removeAttribute("style");
  setGutterMarks(linesOf(text).lineAt(tab.selectionStart), findMatchLines(text, tab.selectionStart), new Set(editorHooks.getDiagnosticLineNumbers(tab, text)));
  const rows = linesOf(text).lineCount;
  drawGutterRows(drawnRangeOf(highlightLayer()) ?? wantedRange(rows), rows);
  syncLineNumberHeights();
  renderCurrentLineHighlight(text);
}

/** Moves the active and bracket-match marks on the existing rows. */
export function updateLineNumberMarks(text: string): void {
  const tab = getActiveTab();
  if (tab && !tab.lightweightMode) {
    setGutterMarks(linesOf(text).lineAt(tab.selectionStart), findMatchLines(text, tab.selectionStart));
  }
  renderCurrentLineHighlight(text);
}

/** Diagnostic marks leave every line number (an edit dropped the diagnostics). */
export function clearDiagnosticMarks(): void {
  const marks = gutterMarks();
  setGutterMarks(marks.active, marks.bracketRows, new Set());
}

/**
 * In wrap mode the drawn rows are measured (the given rows and those not
 * measured yet, or all when none are given or the layer width changed) and
 * the line numbers take their heights.
 */
export function syncLineNumberHeights(rows?: Iterable<number>): void {
  const list = lineNumbersList();
  if (!isWrapMode()) {
    if (viewState.wrappedLineNumberMetricsApplied) {
      for (const number of list.children) (number as HTMLElement).style.removeProperty("height");
      viewState.wrappedLineNumberMetricsApplied = false;
    }
    return;
  }
  const tab = getActiveTab();
  if (!tab) return;
  const widthChanged = applyHighlightLayerWidth();
  measureWrappedRows(tab.text, widthChanged ? undefined : rows);
  if (!tab.lightweightMode) viewState.wrappedLineNumberMetricsApplied = true;
  syncLineNumberScroll();
  renderCurrentLineHighlight(getActiveTab()?.text ?? "");
  syncEditorScroll(false);
}

/** Scrolls the row of the range's start to 35 % of the view height unless it is wholly visible. */
export function revealRange(text: string, range: TextRange): void {
  const area = documentScroller();
  const geometry = getRowGeometry(text, linesOf(text).lineAt(range.start));
  const top = Math.max(0, geometry.top);
  const bottom = top + geometry.height;
  const view = area.clientHeight;
  if (top >= area.scrollTop && bottom <= area.scrollTop + view) return;
  area.scrollTop = Math.max(0, top - 0.35 * view);
  syncLineNumberScroll();
  syncEditorScroll();
}
