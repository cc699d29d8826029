// Mouse selection over the two text areas: press, drag with edge scrolling
// and release, the drag carried from the input line into the editor. The web
// view's own selection is prevented: the drawn text need not lie where the
// text areas would put it. A view module: the press and the drag are read on
// the drawn rows and shown on the input line and the gutter as they go; the
// rules they follow are the tools' (mouse-selection-rules).
import { documentScroller, editorTextArea, focusQuietly, inputLineEditor, isEditorComposing } from "../dom";
import { isInputLineFocused } from "../focus";
import { renderInputLineSelection, scheduleInputLineSelectionRefresh, syncInputLineEditor, syncHorizontalOverlays } from "./input-line";
import { flushEditorMirror, writeEditorValue } from "../editing/mirror";
import {
  getEditorSelection,
  getEditorSelectionDirection,
  setAreaSelection,
  syncInputLineSelection,
  writeTabSelection,
  type SelectionDirection,
} from "../editing/selection";
import { cancelScheduledSelectionSync, clearSearchHighlightFlag, syncSelectionFromEditor } from "../editing/selection-sync";
import { isWrapMode } from "../settings-access";
import { editingState } from "../editing/state";
import { clearMultiCursor } from "../tools/multi-caret-dom";
import { updateLineNumberMarks } from "./line-numbers";
import { setHorizontalScroll, syncLineNumberScroll } from "./scroll-sync";
import { getHorizontalScroll } from "../layout/horizontal-scroll";
import type { EditorTab } from "../tab-record";
import { getLineRangeAt } from "../text";
import { linesOf } from "../model/editor-model";
import { rowElement } from "./row-window";
import { forgetSavedEditorFocus } from "./focus-memory";
import { inputLineOffsetAtX, isPointOnInputLine, measureCaretX, offsetAtPoint } from "../tools/hit-test-dom";
import {
  clampPointInside,
  computeEdgeScroll,
  dragSelection,
  isPressOnScrollbar,
  isPrimaryButtonHeld,
  lineHoldingRange,
  pressAnchor,
  type DirectedSelection,
} from "../tools/mouse-selection-rules";
import { scheduleWordSelection } from "../tools/word-selection-dom";
import { cssNumber } from "../css-number";
import { getActiveTab } from "../state";

interface MouseSelectionDrag {
  anchor: number;
  /** The drag runs in `#editor`; the input line is invisible until the release. */
  transferred: boolean;
  /** The input line's line start while the drag stays on that line. */
  inputLineStart: number | null;
  /** The input line's line start where the drag began. */
  originInputLineStart: number | null;
  selectionStart: number;
  selectionEnd: number;
  direction: SelectionDirection;
  /** The input line's inline opacity before the press. */
  opacity: string;
  preservedScrollLeft: number;
  /** The pressed caret stands scrolled out of view to the left on another line than the input line's. */
  revealHiddenTargetFromLineStart: boolean;
  dragged: boolean;
}

let mouseSelectionDrag: MouseSelectionDrag | null = null;

/** The drag, and the editing state's word that one runs (the selection synchronisation waits for its end). */
function setMouseSelectionDrag(drag: MouseSelectionDrag | null): void {
  mouseSelectionDrag = drag;
  editingState.mouseSelectionActive = drag !== null;
}

/** True while a mouse selection drag exists. */
export function isMouseSelectionActive(): boolean {
  return mouseSelectionDrag !== null;
}

function setDragSelection(drag: MouseSelectionDrag, selection: DirectedSelection): void {
  drag.selectionStart = selection.start;
  drag.selectionEnd = selection.end;
  drag.direction = selection.direction;
}

/** The drag's selection, relative to a line start, into the input line with its surface. */
function showOnInputLine(drag: MouseSelectionDrag, lineStart: number, direction: SelectionDirection = drag.direction): void {
  const from = drag.selectionStart - lineStart;
  const to = drag.selectionEnd - lineStart;
  setAreaSelection(inputLineEditor(), from, to, direction);
  renderInputLineSelection(from, to);
}

/** The press lands on `#editor`'s own scroll bars, which keep it. */
function isOnEditorScrollbar(event: MouseEvent): boolean {
  const editor = editorTextArea();
  if (event.currentTarget !== editor) return false;
  const box = editor.getBoundingClientRect();
  return isPressOnScrollbar(event.clientX, event.clientY, {
    left: box.left,
    top: box.top,
    right: box.right,
    bottom: box.bottom,
    offsetWidth: editor.offsetWidth,
    offsetHeight: editor.offsetHeight,
    clientWidth: editor.clientWidth,
    clientHeight: editor.clientHeight,
    scrollWidth: editor.scrollWidth,
    scrollHeight: editor.scrollHeight,
    wrap: isWrapMode(),
  });
}

/** The x of the offset's caret on its drawn row, or `fallback` when the row is not drawn. */
function drawnCaretX(text: string, offset: number, fallback: number): number {
  const row = rowElement(linesOf(text).lineAt(offset));
  if (!row) return fallback;
  const line = getLineRangeAt(text, offset);
  return measureCaretX(row, line.end - line.start, offset - line.start);
}

/**
 * A press on a line other than the input line's, in no-wrap mode, lays the
 * input line there, and the drag goes on in it. Returns its line start.
 */
function layInputLineAtPress(tab: EditorTab, drag: MouseSelectionDrag, scrollTop: number): number | null {
  const range = { start: drag.selectionStart, end: drag.selectionEnd };
  const lineStart = lineHoldingRange(tab.text, range);
  if (isWrapMode() || tab.lightweightMode || isEditorComposing() || lineStart === null) return null;
  const editor = editorTextArea();
  focusQuietly(editor);
  documentScroller().scrollTop = scrollTop;
  syncInputLineEditor(tab.text, range.start, range.end);
  return editingState.inputLineStart === lineStart ? lineStart : null;
}

function beginMouseSelection(event: MouseEvent): void {
  // A double click is left to the word selection.
  if (event.button !== 0 || event.detail > 1 || isOnEditorScrollbar(event)) return;
  const tab = getActiveTab();
  if (!tab) return;
  const { clientX: x, clientY: y } = event;
  let onLine = isPointOnInputLine(y);
  const offset = onLine ? inputLineOffsetAtX(x, editingState.inputLineStart) : offsetAtPoint(x, y);
  if (offset === null) return;
  forgetSavedEditorFocus();
  // #editor is given offsets of the current text.
  flushEditorMirror();
  const text = tab.text;
  const editor = editorTextArea();
  const input = inputLineEditor();
  const placedStart = editingState.inputLineStart;
  const otherLine = placedStart !== null && getLineRangeAt(text, offset).start !== placedStart;
  const reveal = !onLine && otherLine && drawnCaretX(text, offset, x) < documentScroller().getBoundingClientRect().left;
  clearSearchHighlightFlag();
  const previous = { ...getEditorSelection(), direction: getEditorSelectionDirection() };
  const anchor = pressAnchor(offset, event.shiftKey, previous);
  const preservedScrollLeft = getHorizontalScroll();
  const scrollTop = documentScroller().scrollTop;
  const selection = dragSelection(anchor, offset);
  const drag: MouseSelectionDrag = {
    anchor,
    transferred: !onLine,
    inputLineStart: onLine ? placedStart : null,
    originInputLineStart: onLine ? placedStart : null,
    selectionStart: selection.start,
    selectionEnd: selection.end,
    direction: selection.direction,
    // A press before an unseen release keeps the opacity the first press saved.
    opacity: mouseSelectionDrag?.opacity ?? input.style.opacity,
    preservedScrollLeft,
    revealHiddenTargetFromLineStart: reveal,
    dragged: false,
  };
  setMouseSelectionDrag(drag);
  clearMultiCursor();
  cancelScheduledSelectionSync();
  setAreaSelection(editor, selection.start, selection.end, selection.direction);
  writeTabSelection(tab, selection.start, selection.end);
  if (!onLine) {
    const laid = layInputLineAtPress(tab, drag, scrollTop);
    if (laid !== null) {
      onLine = true;
      drag.inputLineStart = laid;
      drag.originInputLineStart = laid;
      drag.transferred = false;
    }
  }
  if (onLine && drag.inputLineStart !== null) {
    // The default is prevented, so the press does not move the focus itself.
    if (!isInputLineFocused()) focusQuietly(input);
    showOnInputLine(drag, drag.inputLineStart);
  } else {
    input.style.opacity = "0";
    focusQuietly(editor);
  }
  setHorizontalScroll(preservedScrollLeft);
  syncHorizontalOverlays();
  event.preventDefault();
}

/**
 * In wrap mode a press on the scroller beside `#editor` lands on a very long
 * line's rows that it does not hold (the highlight layer draws them): it
 * takes the rows around the press first, then the press selects as one on
 * it does.
 */
function beginMouseSelectionBesideArea(event: MouseEvent): void {
  const tab = getActiveTab();
  const scroller = documentScroller();
  if (!tab || !isWrapMode() || event.target !== scroller || event.button !== 0 || event.detail > 1) return;
  // Not on its scroll bar.
  if (event.clientX - scroller.getBoundingClientRect().left >= scroller.clientWidth) return;
  const offset = offsetAtPoint(event.clientX, event.clientY);
  if (offset === null) return;
  flushEditorMirror();
  const { scrollTop } = scroller;
  writeEditorValue(tab.text, scrollTop, offset);
  scroller.scrollTop = scrollTop;
  beginMouseSelection(event);
}

/** The drag leaves the input line's row for good and goes on in `#editor`. */
function leaveInputLine(drag: MouseSelectionDrag): void {
  drag.inputLineStart = null;
  drag.transferred = true;
  inputLineEditor().style.opacity = "0";
  focusQuietly(editorTextArea());
  setHorizontalScroll(drag.preservedScrollLeft);
  syncHorizontalOverlays();
}

/** One step of scrolling when the pointer is beyond or near an edge. */
function scrollAtEdges(x: number, y: number, box: DOMRect): void {
  const scroller = documentScroller();
  const style = getComputedStyle(editorTextArea());
  const scroll = computeEdgeScroll({
    x,
    y,
    box,
    scrollTop: scroller.scrollTop,
    horizontalScroll: getHorizontalScroll(),
    lineHeight: cssNumber(style.lineHeight, 24),
    fontSize: cssNumber(style.fontSize, 15),
    wrap: isWrapMode(),
  });
  if (scroll.scrollTop !== scroller.scrollTop) scroller.scrollTop = scroll.scrollTop;
  if (scroll.horizontalScroll !== getHorizontalScroll()) setHorizontalScroll(scroll.horizontalScroll);
  syncLineNumberScroll();
  syncHorizontalOverlays();
}

function moveMouseSelection(event: MouseEvent): void {
  const drag = mouseSelectionDrag;
  if (!drag) return;
  // The release happened where the page did not see it.
  if (!isPrimaryButtonHeld(event.buttons)) {
    finishMouseSelection(null);
    return;
  }
  const tab = getActiveTab();
  if (!tab) return;
  drag.dragged = true;
  const editor = editorTextArea();
  const view = documentScroller();
  scrollAtEdges(event.clientX, event.clientY, view.getBoundingClientRect());
  const { x, y } = clampPointInside(event.clientX, event.clientY, view.getBoundingClientRect());
  const within = drag.inputLineStart !== null && isPointOnInputLine(y);
  const offset = within ? inputLineOffsetAtX(x, drag.inputLineStart) : offsetAtPoint(x, y);
  if (offset === null) return;
  setDragSelection(drag, dragSelection(drag.anchor, offset));
  if (drag.inputLineStart !== null) {
    const stays = within && lineHoldingRange(tab.text, { start: drag.selectionStart, end: drag.selectionEnd }) === drag.inputLineStart;
    if (stays) showOnInputLine(drag, drag.inputLineStart);
    else leaveInputLine(drag);
  }
  setAreaSelection(editor, drag.selectionStart, drag.selectionEnd, drag.direction);
  writeTabSelection(tab, drag.selectionStart, drag.selectionEnd);
  updateLineNumberMarks(tab.text);
  scheduleInputLineSelectionRefresh();
  event.preventDefault();
}

/**
 * Ends the drag: at the release (`event`), or without one when the window
 * lost the pointer (blur, pointercancel, a move without the button), so the
 * selection synchronisation never stays off.
 */
function finishMouseSelection(event: MouseEvent | null): void {
  const drag = mouseSelectionDrag;
  if (!drag) return;
  setMouseSelectionDrag(null);
  const input = inputLineEditor();
  const editor = editorTextArea();
  input.style.opacity = drag.opacity;
  event?.preventDefault();
  if (drag.transferred) {
    focusQuietly(editor);
    syncSelectionFromEditor();
  } else {
    const lineStart = drag.originInputLineStart ?? drag.inputLineStart;
    if (lineStart !== null && editingState.inputLineStart === lineStart) {
      showOnInputLine(drag, lineStart, (editor.selectionDirection as SelectionDirection | null) ?? "none");
    }
    syncInputLineSelection();
    syncSelectionFromEditor();
  }
  if (!drag.dragged && (drag.transferred || drag.revealHiddenTargetFromLineStart)) {
    requestAnimationFrame(() => {
      setHorizontalScroll(drag.revealHiddenTargetFromLineStart ? 0 : drag.preservedScrollLeft);
      syncHorizontalOverlays();
      const tab = getActiveTab();
      if (tab && !input.hidden) syncInputLineEditor(tab.text);
    });
  }
}

function endMouseSelection(event: MouseEvent): void {
  finishMouseSelection(event);
}

/** The presses and double clicks of both text areas, the window's moves and releases. */
export function registerMouseSelectionListeners(): void {
  const editor = editorTextArea();
  const input = inputLineEditor();
  editor.addEventListener("mousedown", beginMouseSelection);
  input.addEventListener("mousedown", beginMouseSelection);
  documentScroller().addEventListener("mousedown", beginMouseSelectionBesideArea);
  editor.addEventListener("dblclick", (event) => scheduleWordSelection("editor", offsetAtPoint(event.clientX, event.clientY)));
  input.addEventListener("dblclick", (event) => scheduleWordSelection("input-line", offsetAtPoint(event.clientX, event.clientY)));
  window.addEventListener("mousemove", moveMouseSelection);
  window.addEventListener("mouseup", endMouseSelection);
  window.addEventListener("blur", () => finishMouseSelection(null));
  window.addEventListener("pointercancel", () => finishMouseSelection(null));
}
