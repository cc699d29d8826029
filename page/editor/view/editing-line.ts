// The editing-line layer: the line under the input-line editor drawn above
// the highlight layer on an opaque band, so a stale row beneath never shows.
import { el } from "../elements";
import { leadingIndentColumns, renderIndentGuides, renderLineHtml } from "../line-render";
import { getLineRangeAt } from "../text";
import { linesOf } from "../model/editor-model";
import { collectLineDecorationsNow, lineRenderContext } from "./decoration-sources";
import { getRowGeometry, renderCurrentLineHighlight } from "./line-numbers";
import { measureCharWidth } from "./measure";
import { getHorizontalScroll, syncEditorScroll } from "./scroll-sync";
import { isWrapMode } from "./wrap-mode";
import { highlightLayer } from "./view-state";
import { getActiveTab } from "../state";
import { cssNumber } from "../css-number";
import { textPaddingTop } from "../editing/metrics";
import { drawPlainWindow } from "./window-render";
import { documentScroller } from "../editing/dom";

export function isEditingLineShown(): boolean {
  return !el("editing-line-layer").hidden;
}

export function hideEditingLine(): void {
  const layer = el("editing-line-layer");
  layer.replaceChildren();
  layer.hidden = true;
  el("input-line-selection-surface").hidden = true;
}

export function renderEditingLine(
  text: string,
  lineText: string,
  lineStart: number,
  lineEnd: number,
  row: number,
  style: CSSStyleDeclaration,
): void {
  const layer = el("editing-line-layer");
  const editor = el<HTMLTextAreaElement>("editor");
  const wrap = isWrapMode();
  const lineHeight = cssNumber(style.lineHeight, 24);
  const paddingTop = textPaddingTop(style);
  const paddingLeft = cssNumber(style.paddingLeft, 0);
  const paddingRight = cssNumber(style.paddingRight, 0);
  const geometry = getRowGeometry(text, row);
  const inputLineHeight = el<HTMLTextAreaElement>("input-line-editor").scrollHeight;
  const height = wrap ? Math.max(geometry.height, inputLineHeight || lineHeight) : lineHeight;
  layer.hidden = false;
  layer.innerHTML =
    renderIndentGuides(leadingIndentColumns(lineText), measureCharWidth(style)) +
    renderLineHtml(lineText, lineStart, lineEnd, collectLineDecorationsNow(text, lineStart, lineEnd), lineRenderContext(text));
  const scrollTop = documentScroller().scrollTop;
  const top = wrap ? geometry.top - scrollTop : paddingTop + (row - 1) * lineHeight - scrollTop;
  layer.style.top = `${top}px`;
  layer.style.left = `${paddingLeft - getHorizontalScroll()}px`;
  layer.style.height = `${height}px`;
  layer.style.lineHeight = style.lineHeight;
  if (wrap) {
    const width = `${Math.max(1, editor.clientWidth - paddingLeft - paddingRight)}px`;
    layer.style.width = width;
    layer.style.minWidth = width;
  } else {
    // As wide as the line, and at least as wide as the view, so the band always covers the row beneath.
    layer.style.width = "max-content";
    layer.style.minWidth = `${editor.clientWidth + paddingLeft}px`;
  }
}

/** Redraws the caret line in the editing-line layer (outside wrap mode) and the current-line band. */
export function renderCaretLine(text: string): void {
  const tab = getActiveTab();
  if (!tab || tab.lightweightMode) {
    if (tab) drawPlainWindow(text);
    hideEditingLine();
    syncEditorScroll(false);
    return;
  }
  const editor = el<HTMLTextAreaElement>("editor");
  if (isWrapMode() && editor.dataset.composing !== "true") {
    hideEditingLine();
    renderCurrentLineHighlight(text);
    syncEditorScroll(false);
    return;
  }
  renderCurrentLineHighlight(text);
  const line = getLineRangeAt(text, tab.selectionEnd);
  const row = linesOf(text).lineAt(line.start);
  renderEditingLine(text, text.slice(line.start, line.end), line.start, line.end, row, getComputedStyle(editor));
  syncEditorScroll(false);
}
