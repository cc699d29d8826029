// The keys that the two text areas handle before the web view does. The
// input line holds only its own line, so it moves the caret across line
// boundaries, by words and by pages itself and joins lines at its edges.
import {
  applyMultiCaretEdit,
  applyMultiCaretEditFromInputLine,
  clearMultiCursor,
  moveMultiCaretsHorizontally,
  moveMultiCaretsVertically,
} from "../tools/multi-caret-dom";
import { clamp, getLineRangeAt } from "../text";
import { linesOf, multiCaretRanges } from "../model/editor-model";
import { applyTextEdit } from "./document";
import { documentScroller, editorTextArea, focusQuietly, inputLineEditor } from "../dom";
import { indentSelectedLines, isMultiLineSelection, markLineBreakKey } from "./indentation";
import { isComposingKey, isPlainKey, isTabKey } from "./input-events";
import { readEditorMetrics } from "./metrics";
import { flushEditorMirror } from "./mirror";
import { isSkipOverAllowed, skipOverCloser, skipOverClosers } from "./pairing";
import { getEditorSelection, setDocumentSelection, showTabSelection } from "./selection";
import { clearSearchHighlightFlag, isNavigationKey, scheduleSelectionSync } from "./selection-sync";
import { getIndentUnit } from "../settings-access";
import { editingState } from "./state";
import { findWordEndRight, findWordStartLeft, snapToCodePoint } from "../model/text-rules";
import { getActiveTab } from "../state";

function caretCount(): number {
  return multiCaretRanges().length;
}

function skipsCloser(event: KeyboardEvent): boolean {
  return (
    caretCount() < 2 &&
    isPlainKey(event) &&
    skipOverClosers.has(event.key) &&
    isSkipOverAllowed(event.key) &&
    skipOverCloser(event.key)
  );
}

// Caret moves of the input line ----------------------------------------------------

/** Sets or extends the document selection from the input line. */
function moveInputLineCaret(offset: number, extend = false): void {
  const tab = getActiveTab();
  if (!tab) return;
  const text = tab.text;
  const input = inputLineEditor();
  const selection = getEditorSelection();
  const anchor = input.selectionDirection === "backward" ? selection.end : selection.start;
  const target = snapToCodePoint(text, clamp(offset, 0, text.length));
  const start = extend ? Math.min(anchor, target) : target;
  const end = extend ? Math.max(anchor, target) : target;
  const direction = extend ? (target < anchor ? "backward" : "forward") : "none";
  const acrossLines = extend && getLineRangeAt(text, end).start > start;
  // #editor takes the selection over several lines, so it must hold the text first.
  if (acrossLines) flushEditorMirror();
  // Over several lines the input line goes and #editor takes the focus.
  setDocumentSelection(start, end, direction, "scroll", target);
  if (acrossLines) focusQuietly(editorTextArea());
}

/** The caret end of the input line's selection, by its direction, as a document offset. */
function inputLineCaret(): number {
  const input = inputLineEditor();
  const offset = input.selectionDirection === "backward" ? input.selectionStart : input.selectionEnd;
  return (editingState.inputLineStart ?? 0) + offset;
}

function moveInputLineCaretVertically(direction: number, extend: boolean): void {
  const tab = getActiveTab();
  const lineStart = editingState.inputLineStart;
  if (!tab || lineStart === null) return;
  const text = tab.text;
  const line = getLineRangeAt(text, lineStart);
  const column = inputLineCaret() - line.start;
  let target: { start: number; end: number } | null = null;
  if (direction < 0 && line.start > 0) target = getLineRangeAt(text, line.start - 1);
  if (direction > 0 && line.end < text.length) target = getLineRangeAt(text, line.end + 1);
  if (!target) return;
  moveInputLineCaret(target.start + Math.min(column, target.end - target.start), extend);
}

function moveInputLineCaretByPage(direction: number, extend: boolean): void {
  const tab = getActiveTab();
  if (!tab || editingState.inputLineStart === null) return;
  const text = tab.text;
  const editor = editorTextArea();
  const { lineHeight } = readEditorMetrics(getComputedStyle(editor));
  const page = Math.max(1, Math.floor(documentScroller().clientHeight / lineHeight) - 1);
  const caret = inputLineCaret();
  const column = caret - getLineRangeAt(text, caret).start;
  const targetLine = clamp(linesOf(text).lineAt(caret) + direction * page, 1, linesOf(text).lineCount);
  const target = getLineRangeAt(text, linesOf(text).lineStart(targetLine));
  moveInputLineCaret(target.start + Math.min(column, target.end - target.start), extend);
}

// keydown on the input line ----------------------------------------------------------

/** The rows of the input line's key table; true when the key was handled (default prevented). */
function runInputLineKey(event: KeyboardEvent, lineStart: number, text: string): boolean {
  const input = inputLineEditor();
  const plain = isPlainKey(event);
  const many = caretCount() >= 2;
  const collapsed = input.selectionStart === input.selectionEnd;
  const lineLength = input.value.length;
  const shift = event.shiftKey;
  const key = isTabKey(event) ? "Tab" : event.key;
  const primary = (event.ctrlKey || event.metaKey) && !event.altKey;

  if (key === "Escape" && caretCount() > 0) {
    clearMultiCursor();
    const tab = getActiveTab();
    if (tab) showTabSelection(tab, "show");
    return true;
  }
  if (many && plain && !shift && (key === "ArrowLeft" || key === "ArrowRight")) {
    moveMultiCaretsHorizontally(key === "ArrowLeft" ? "left" : "right");
    return true;
  }
  if (many && plain && key === "Enter") {
    applyMultiCaretEditFromInputLine("\n", "insertLineBreak");
    return true;
  }
  if (many && plain && key === "Tab") {
    applyMultiCaretEditFromInputLine(getIndentUnit(), "insertText");
    return true;
  }
  if (key === "Tab") {
    // Through the web view's editing command, so it takes the ordinary input path.
    document.execCommand("insertText", false, getIndentUnit());
    return true;
  }
  if (many && plain && (key === "Backspace" || key === "Delete")) {
    applyMultiCaretEditFromInputLine("", key === "Backspace" ? "deleteContentBackward" : "deleteContentForward");
    return true;
  }
  if (many && plain && !shift && (key === "ArrowUp" || key === "ArrowDown")) {
    moveMultiCaretsVertically(key === "ArrowUp" ? -1 : 1);
    return true;
  }
  if (key === "ArrowUp" || key === "ArrowDown") {
    moveInputLineCaretVertically(key === "ArrowUp" ? -1 : 1, shift);
    return true;
  }
  if (key === "PageUp" || key === "PageDown") {
    moveInputLineCaretByPage(key === "PageUp" ? -1 : 1, shift);
    return true;
  }
  if (primary && (key === "ArrowLeft" || key === "ArrowRight")) {
    const caret = inputLineCaret();
    moveInputLineCaret(key === "ArrowLeft" ? findWordStartLeft(text, caret) : findWordEndRight(text, caret), shift);
    return true;
  }
  if (key === "ArrowLeft" && collapsed && input.selectionStart === 0 && plain) {
    moveInputLineCaret(lineStart - 1, shift);
    return true;
  }
  // Of a very long line the input line holds a window: its line's ends are not its own.
  // From the index: a search for its line feeds would copy a text just joined from its parts.
  const line = linesOf(text).lineRangeAt(clamp(lineStart, 0, text.length));
  if (key === "ArrowRight" && collapsed && input.selectionEnd === lineLength && plain) {
    moveInputLineCaret(lineStart + lineLength + (lineStart + lineLength === line.end ? 1 : 0), shift);
    return true;
  }
  if ((key === "Home" || key === "End") && plain) {
    moveInputLineCaret(key === "Home" ? line.start : line.end, shift);
    return true;
  }
  if (!many && key === "Backspace" && collapsed && input.selectionStart === 0 && lineStart > 0) {
    applyTextEdit(lineStart - 1, lineStart, "", lineStart - 1, lineStart - 1);
    return true;
  }
  const lineEnd = lineStart + lineLength;
  if (!many && key === "Delete" && collapsed && input.selectionEnd === lineLength && lineEnd < text.length) {
    applyTextEdit(lineEnd, lineEnd + 1, "", lineEnd, lineEnd);
    return true;
  }
  if (primary && (key === "Home" || key === "End")) {
    moveInputLineCaret(key === "Home" ? 0 : text.length, shift);
    return true;
  }
  return false;
}

export function handleInputLineKeydown(event: KeyboardEvent): void {
  if (isComposingKey(event)) return;
  const tab = getActiveTab();
  const lineStart = editingState.inputLineStart;
  if (!tab || lineStart === null) return;
  if (skipsCloser(event)) {
    event.preventDefault();
    return;
  }
  if (event.key === "Enter" && caretCount() < 2 && isPlainKey(event)) markLineBreakKey(inputLineEditor());
  if (runInputLineKey(event, lineStart, tab.text)) event.preventDefault();
}

// keydown on #editor ------------------------------------------------------------------

export function handleEditorKeydown(event: KeyboardEvent): void {
  // Keys that an input method takes must not edit a second time.
  if (isComposingKey(event)) return;
  const key = isTabKey(event) ? "Tab" : event.key;
  const plain = isPlainKey(event);
  const many = caretCount() >= 2;
  if (key === "Escape") {
    clearMultiCursor();
    return;
  }
  if (skipsCloser(event)) {
    event.preventDefault();
    return;
  }
  if (key === "Enter" && !many && plain) markLineBreakKey(editorTextArea());
  if (many && plain && !event.shiftKey && (key === "ArrowLeft" || key === "ArrowRight")) {
    event.preventDefault();
    moveMultiCaretsHorizontally(key === "ArrowLeft" ? "left" : "right");
    return;
  }
  if (many && plain && !event.shiftKey && (key === "ArrowUp" || key === "ArrowDown")) {
    event.preventDefault();
    moveMultiCaretsVertically(key === "ArrowUp" ? -1 : 1);
    return;
  }
  if (plain && !event.shiftKey && (key === " " || event.code === "Space") && isMultiLineSelection()) {
    event.preventDefault();
    indentSelectedLines();
    return;
  }
  if (key !== "Tab") {
    if (isNavigationKey(event)) {
      clearSearchHighlightFlag();
      scheduleSelectionSync();
    }
    return;
  }
  if (!getActiveTab()) return;
  event.preventDefault();
  const unit = getIndentUnit();
  if (many) applyMultiCaretEdit(unit, "insertText");
  else if (isMultiLineSelection()) indentSelectedLines();
  else {
    const { start, end } = getEditorSelection();
    const lo = Math.min(start, end);
    applyTextEdit(lo, Math.max(start, end), unit, lo + unit.length, lo + unit.length);
  }
}
