// Page Down and Page Up in wrap mode. `#editor` holds the lines around the
// screen inside the document's scroller and is taller than the pane, so the
// web view's own paging would move by the window's height and skip rows the
// pane never showed. Here the view moves by the pane's height less an
// overlap, and the caret keeps its place on screen: the same x, the same y
// within the pane, found again through the hit test the mouse uses.
import { caretPointIn, drawnRowOf, offsetAtPoint } from "../tools/hit-test-dom";
import { getLineRangeAt } from "../text";
import { linesOf, multiCaretRanges } from "../model/editor-model";
import { getActiveTab } from "../state";
import { cssNumber } from "../css-number";
import { documentScroller, editorTextArea, isEditorComposing } from "../dom";
import { getEditorSelection, getEditorSelectionDirection, setDocumentSelection } from "./selection";
import { clearSearchHighlightFlag, scheduleSelectionSync } from "./selection-sync";
import { isWrapMode } from "../settings-access";

/**
 * The x a run of page keys keeps: paging through a short line back onto
 * long ones returns to the column the run started from, as the web view's
 * own paging does. It holds while the caret stays where the last page key
 * put it in the same text.
 */
let goal: { caret: number; x: number; text: string } | null = null;

/**
 * The distance a page moves for a view `height` px tall: four fifths of it
 * in whole rows, the rest kept on screen as overlap (as the web view pages a
 * box of the view's own height).
 */
function pageStep(height: number, rowHeight: number): number {
  if (!(rowHeight > 0)) return Math.max(1, Math.floor(height * 0.8));
  return Math.max(1, Math.floor((height * 0.8) / rowHeight)) * rowHeight;
}

/** keydown on `#editor`: Page Down or Page Up (Shift extending) in wrap mode; true when done here. */
export function pageWrappedArea(event: KeyboardEvent): boolean {
  if (event.key !== "PageDown" && event.key !== "PageUp") return false;
  if (event.ctrlKey || event.metaKey || event.altKey || event.isComposing || isEditorComposing()) return false;
  const tab = getActiveTab();
  if (!tab || tab.lightweightMode || !isWrapMode() || multiCaretRanges().length >= 2) return false;
  const text = tab.text;
  const { start, end } = getEditorSelection();
  const backward = getEditorSelectionDirection() === "backward";
  const caret = backward ? start : end;
  const anchor = backward ? end : start;
  const line = linesOf(text).lineAt(caret);
  const row = drawnRowOf(line);
  // The caret's row is not drawn (scrolled far away): the web view pages it.
  if (!row) return false;
  const range = getLineRangeAt(text, caret);
  const point = caretPointIn(row, range.end - range.start, caret - range.start);
  const x = goal && goal.caret === caret && goal.text === text ? goal.x : point.x;
  const scroller = documentScroller();
  const view = scroller.getBoundingClientRect();
  const direction = event.key === "PageDown" ? 1 : -1;
  const step = direction * pageStep(scroller.clientHeight, cssNumber(getComputedStyle(editorTextArea()).lineHeight, 0));
  const before = scroller.scrollTop;
  scroller.scrollTop = before + step;
  // The scroller's own handling runs now, so the rows at the new place are drawn before the hit test.
  scroller.dispatchEvent(new Event("scroll"));
  const atEdge = direction > 0 ? scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 1 : scroller.scrollTop <= 0;
  // Where the view could not move a whole page, the caret moves on by the rest.
  const y = atEdge ? point.y + step - (scroller.scrollTop - before) : point.y;
  let target: number | null;
  if (y > view.bottom) target = text.length;
  else if (y < view.top) target = 0;
  else target = offsetAtPoint(x, y);
  event.preventDefault();
  if (target !== null) {
    const from = event.shiftKey ? anchor : target;
    setDocumentSelection(Math.min(from, target), Math.max(from, target), target < from ? "backward" : "forward");
  }
  goal = target === null ? null : { caret: target, x, text };
  clearSearchHighlightFlag();
  scheduleSelectionSync();
  return true;
}
