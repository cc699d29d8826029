// Keeping the caret in view: the least scroll that brings its row into the
// view and, without wrapping, the caret inside it horizontally.
import { clamp } from "../text";
import { linesOf, readersOf } from "../model/editor-model";
import { getHorizontalScroll } from "../layout/horizontal-scroll";
import { documentScroller, editorTextArea } from "../dom";
import { flushEditorMirror } from "../editing/mirror";
import { getTextRightPadding, measureLineX, readEditorMetrics } from "../editing/metrics";
import { isWrapMode } from "../settings-access";
import { windowedCaretX } from "./input-line";
import { getRowGeometry } from "./line-numbers";
import { cellRowTopAt } from "../layout/wrap-layout";
import { wrapsOnCells } from "../layout/wrap-window";
import { setHorizontalScroll, sizeHorizontalScrollbar, syncEditorScroll, syncLineNumberScroll } from "./scroll-sync";

/** Margin kept between the caret and the right edge of the view. */
const caretRightMargin = 12;

function rowGeometry(text: string, offset: number, row: number, paddingTop: number, lineHeight: number): { top: number; height: number } {
  if (!isWrapMode()) return { top: paddingTop + (row - 1) * lineHeight, height: lineHeight };
  const geometry = getRowGeometry(text, row);
  // A line that wraps on the cell grid can be far taller than the view: the caret's own row.
  const lines = linesOf(text);
  const at = clamp(offset, 0, text.length);
  if (lines.lineAt(at) !== row || !wrapsOnCells(lines.lineEnd(row) - lines.lineStart(row))) return geometry;
  return { top: geometry.top + cellRowTopAt(text, at), height: lineHeight };
}

/**
 * Scrolls `#editor` the least needed so that the row of `offset` (or `row`)
 * is inside the view and, without wrapping, the caret is inside it
 * horizontally. The caret's x is measured on the line's own characters.
 */
export function scrollCaretIntoView(text: string, offset: number, row?: number | null): void {
  sizeHorizontalScrollbar();
  const editor = editorTextArea();
  const style = getComputedStyle(editor);
  const metrics = readEditorMetrics(style);
  const rightPadding = getTextRightPadding(style);
  const caretRow = row ?? linesOf(text).lineAt(offset);
  const geometry = rowGeometry(text, offset, caretRow, metrics.paddingTop, metrics.lineHeight);
  const scroller = documentScroller();
  const viewHeight = scroller.clientHeight;
  let scrolled = false;
  if (geometry.top < scroller.scrollTop) {
    scroller.scrollTop = Math.max(0, geometry.top - metrics.paddingTop);
    scrolled = true;
  } else if (geometry.top + geometry.height > scroller.scrollTop + viewHeight) {
    scroller.scrollTop = Math.max(0, geometry.top + geometry.height - viewHeight + metrics.paddingTop);
    scrolled = true;
  }
  if (!isWrapMode()) {
    const at = clamp(offset, 0, text.length);
    // The line index answers without a search of the text (which would join a document just edited whole).
    const { lines, source } = readersOf(text);
    const line = lines.lineRangeAt(at);
    const windowedX = windowedCaretX(text, line, at, style);
    const windowed = windowedX !== null;
    const x = metrics.paddingLeft + (windowedX ?? measureLineX(source.slice(line.start, line.end), at - line.start, style));
    const scroll = getHorizontalScroll();
    const viewWidth = editor.clientWidth;
    if (x > scroll + viewWidth - rightPadding - caretRightMargin) {
      // The scroll range is measured on #editor, which must hold the longer line first (a windowed line counts whole without it).
      if (!windowed) flushEditorMirror();
      sizeHorizontalScrollbar();
      setHorizontalScroll(Math.max(0, x - viewWidth + rightPadding + caretRightMargin));
      scrolled = true;
    } else if (x < scroll + metrics.paddingLeft) {
      setHorizontalScroll(Math.max(0, x - metrics.paddingLeft));
      scrolled = true;
    }
  }
  if (scrolled) {
    syncLineNumberScroll();
    syncEditorScroll();
  }
}
