// The editing-line layer: the line under the input-line editor drawn above
// the highlight layer on an opaque band, so a stale row beneath never shows.
import { el, setMarkup } from "../../ui";
import { leadingIndentColumns, renderIndentGuides, renderLineHtml } from "../line-render";
import { readersOf } from "../model/editor-model";
import { collectLineDecorationsNow, lineRenderContext } from "./decoration-sources";
import { getRowGeometry, renderCurrentLineHighlight } from "./line-numbers";
import { measureCharWidth } from "../layout/measure";
import { syncEditorScroll } from "./scroll-sync";
import { getHorizontalScroll } from "../layout/horizontal-scroll";
import { isWrapMode } from "../settings-access";
import { getActiveTab } from "../state";
import { cssNumber } from "../css-number";
import { textPaddingTop } from "../editing/metrics";
import { drawPlainWindow } from "./window-render";
import { documentScroller } from "../dom";

export function isEditingLineShown(): boolean {
  return !el("editing-line-layer").hidden;
}

export function hideEditingLine(): void {
  const layer = el("editing-line-layer");
  layer.replaceChildren();
  layer.hidden = true;
  el("input-line-selection-surface").hidden = true;
}

/** What drawing the editing line reads of the page, when its caller has read it already. */
export interface EditingLineFrame {
  lineHeight: number;
  /** The computed `line-height` as written back to the layer. */
  lineHeightCss: string;
  paddingTop: number;
  paddingLeft: number;
  paddingRight: number;
  scrollTop: number;
  editorWidth: number;
  horizontalScroll: number;
  /** The advance of one character cell. */
  charWidth: number;
}

function readEditingLineFrame(style: CSSStyleDeclaration, editor: HTMLTextAreaElement): EditingLineFrame {
  return {
    lineHeight: cssNumber(style.lineHeight, 24),
    lineHeightCss: style.lineHeight,
    paddingTop: textPaddingTop(style),
    paddingLeft: cssNumber(style.paddingLeft, 0),
    paddingRight: cssNumber(style.paddingRight, 0),
    scrollTop: documentScroller().scrollTop,
    editorWidth: editor.clientWidth,
    horizontalScroll: getHorizontalScroll(),
    charWidth: measureCharWidth(style),
  };
}

/**
 * Draws `lineText` on `row` in the editing-line layer. With `frame` (outside
 * wrap mode) it reads nothing of the page's layout, so the page is not laid
 * out again mid-keystroke.
 */
export function renderEditingLine(
  text: string,
  lineText: string,
  lineStart: number,
  lineEnd: number,
  row: number,
  style: CSSStyleDeclaration,
  frame?: EditingLineFrame,
): void {
  const layer = el("editing-line-layer");
  const editor = el<HTMLTextAreaElement>("editor");
  const wrap = isWrapMode();
  const metrics = frame && !wrap ? frame : readEditingLineFrame(style, editor);
  const { lineHeight, paddingTop, paddingLeft, paddingRight } = metrics;
  let top = paddingTop + (row - 1) * lineHeight - metrics.scrollTop;
  let height = lineHeight;
  if (wrap) {
    const geometry = getRowGeometry(text, row);
    const inputLineHeight = el<HTMLTextAreaElement>("input-line-editor").scrollHeight;
    height = Math.max(geometry.height, inputLineHeight || lineHeight);
    top = geometry.top - metrics.scrollTop;
  }
  layer.hidden = false;
  setMarkup(
    layer,
    renderIndentGuides(leadingIndentColumns(lineText), metrics.charWidth) +
      renderLineHtml(lineText, lineStart, lineEnd, collectLineDecorationsNow(text, lineStart, lineEnd), lineRenderContext(text)),
  );
  layer.style.top = `${top}px`;
  layer.style.left = `${paddingLeft - metrics.horizontalScroll}px`;
  layer.style.height = `${height}px`;
  layer.style.lineHeight = metrics.lineHeightCss;
  if (wrap) {
    const width = `${Math.max(1, metrics.editorWidth - paddingLeft - paddingRight)}px`;
    layer.style.width = width;
    layer.style.minWidth = width;
  } else {
    // As wide as the line, and at least as wide as the view, so the band always covers the row beneath.
    layer.style.width = "max-content";
    layer.style.minWidth = `${metrics.editorWidth + paddingLeft}px`;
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
  // The line index and the model's buffer answer without reading the text just edited whole.
  const { lines, source } = readersOf(text);
  const line = lines.lineRangeAt(Math.min(Math.max(tab.selectionEnd, 0), text.length));
  const row = lines.lineAt(line.start);
  renderEditingLine(text, source.slice(line.start, line.end), line.start, line.end, row, getComputedStyle(editor));
  syncEditorScroll(false);
}
