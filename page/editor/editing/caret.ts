// Keeping the caret in view and the caret jumps by command.
import { editorHooks } from "../hooks";
import { dispatchNoMultiCarets } from "../model/selection-dispatch";
import { setHorizontalScroll, sizeHorizontalScrollbar, syncEditorScroll, syncLineNumberScroll } from "../view/scroll-sync";
import { getHorizontalScroll } from "../layout/horizontal-scroll";
import { getRowGeometry } from "../view/line-numbers";
import { clamp, getLineRangeAt } from "../text";
import { linesOf } from "../model/editor-model";
import { documentScroller, editorTextArea, focusQuietly } from "./dom";
import { windowedCaretX } from "../view/input-line";
import { flushEditorMirror } from "./mirror";
import { getTextRightPadding, measureLineX, readEditorMetrics } from "./metrics";
import { getEditorSelection, setDocumentSelection } from "./selection";
import { scheduleSelectionSync } from "./selection-sync";
import { isWrapMode } from "./settings-access";
import { getActiveTab } from "../state";
import { areaHoldsSelection, scrollTopAround, writeAreaText } from "./area-window";

/** Margin kept between the caret and the right edge of the view. */
const caretRightMargin = 12;

function rowGeometry(text: string, row: number, paddingTop: number, lineHeight: number): { top: number; height: number } {
  if (isWrapMode()) return getRowGeometry(text, row);
  return { top: paddingTop + (row - 1) * lineHeight, height: lineHeight };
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
  const geometry = rowGeometry(text, caretRow, metrics.paddingTop, metrics.lineHeight);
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
    const line = getLineRangeAt(text, at);
    const windowedX = windowedCaretX(text, line, at, style);
    const windowed = windowedX !== null;
    const x = metrics.paddingLeft + (windowedX ?? measureLineX(text.slice(line.start, line.end), at - line.start, style));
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

/** Collapses the selection at `offset` and reveals it. */
export function moveCaretTo(offset: number): void {
  const editor = editorTextArea();
  flushEditorMirror();
  const text = getActiveTab()?.text ?? "";
  const at = clamp(offset, 0, text.length);
  focusQuietly(editor);
  if (!areaHoldsSelection(text, at, at)) writeAreaText(text, scrollTopAround(text, at), at);
  // The selection synchronisation lays the input line over the caret line.
  setDocumentSelection(at, at, "none", "later");
  scheduleSelectionSync();
}

export function goToLineEnd(): void {
  flushEditorMirror();
  const tab = getActiveTab();
  if (tab) moveCaretTo(getLineRangeAt(tab.text, getEditorSelection().end).end);
}

export function goToFileEnd(): void {
  moveCaretTo(getActiveTab()?.text.length ?? 0);
}

/** Selects one whole line with its line break. */
export function selectLine(line: number): void {
  const tab = getActiveTab();
  if (!tab || tab.lightweightMode) return;
  const text = tab.text;
  const row = clamp(line, 1, linesOf(text).lineCount);
  const range = getLineRangeAt(text, linesOf(text).lineStart(row));
  const end = range.end < text.length ? range.end + 1 : range.end;
  editorHooks.clearSearchMatches(false);
  dispatchNoMultiCarets();
  flushEditorMirror();
  focusQuietly(editorTextArea());
  setDocumentSelection(range.start, end, "none", "scroll", range.start);
}
