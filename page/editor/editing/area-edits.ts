// Keys, input and the clipboard in `#editor` while it holds only part of a
// long document: what would reach past the held lines is done on the
// document instead (select all, the document's start and end, caret moves
// from a selection that reaches past them, and its edits, copies and cuts).
import { getActiveTab } from "../state";
import { holdsWholeDocument, isSelectionClamped, keepAnchorWhileExtending } from "./area-window";
import { applyTextEdit } from "./document";
import { isEditorComposing } from "../dom";
import { holdCaretLines } from "./mirror";
import { getEditorSelection, getEditorSelectionDirection, setDocumentSelection } from "./selection";
import { scheduleSelectionSync } from "./selection-sync";
import { moveCaretTo } from "./caret";

function primaryKey(event: KeyboardEvent): boolean {
  return (event.ctrlKey || event.metaKey) && !event.altKey;
}

const caretKeys = new Set(["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Home", "End", "PageUp", "PageDown"]);
/** Caret keys that leave a selection at its start (the others at its end). */
const towardStart = new Set(["ArrowLeft", "ArrowUp", "Home", "PageUp"]);

/** Where the selection started: its caret is at the other end. */
function selectionAnchor(): number {
  const { start, end } = getEditorSelection();
  return getEditorSelectionDirection() === "backward" ? end : start;
}

/**
 * A caret key over a selection reaching past the held lines. Extending it,
 * the text area moves the caret among the lines held around it while the
 * selection keeps its anchor. Without Shift the selection first collapses at
 * the end the key goes toward, so Left and Right end there and the other
 * keys move on from there natively. True when the key was done here.
 */
function moveFromClampedSelection(event: KeyboardEvent): boolean {
  if (event.shiftKey) {
    holdCaretLines();
    keepAnchorWhileExtending();
    return false;
  }
  const { start, end } = getEditorSelection();
  moveCaretTo(towardStart.has(event.key) ? start : end);
  holdCaretLines();
  if ((event.key !== "ArrowLeft" && event.key !== "ArrowRight") || primaryKey(event)) return false;
  event.preventDefault();
  return true;
}

/** keydown on `#editor`, before its own handling; true when the key was done here (default prevented). */
export function handleHeldAreaKeydown(event: KeyboardEvent): boolean {
  const tab = getActiveTab();
  if (!tab || holdsWholeDocument() || event.isComposing) return false;
  const key = event.key;
  if (primaryKey(event) && !event.shiftKey && key.toLowerCase() === "a") {
    event.preventDefault();
    setDocumentSelection(0, tab.text.length, "none", "hide");
    scheduleSelectionSync();
    return true;
  }
  if (primaryKey(event) && (key === "Home" || key === "End")) {
    event.preventDefault();
    const target = key === "Home" ? 0 : tab.text.length;
    if (!event.shiftKey) {
      moveCaretTo(target);
      return true;
    }
    const anchor = selectionAnchor();
    setDocumentSelection(Math.min(anchor, target), Math.max(anchor, target), target < anchor ? "backward" : "forward");
    scheduleSelectionSync();
    return true;
  }
  if (isSelectionClamped()) return caretKeys.has(key) && !event.altKey && moveFromClampedSelection(event);
  if (!["Shift", "Control", "Alt", "Meta"].includes(key)) holdCaretLines();
  return false;
}

/** The text an input puts in place of the selection, or null for inputs left to the text area. */
function insertedTextOf(event: InputEvent): string | null {
  const type = event.inputType;
  if (type === "insertText" || type === "insertReplacementText") return event.data ?? event.dataTransfer?.getData("text/plain") ?? "";
  if (type === "insertLineBreak" || type === "insertParagraph") return "\n";
  if (type === "insertFromPaste" || type === "insertFromDrop") return event.dataTransfer?.getData("text/plain") ?? null;
  if (type.startsWith("delete")) return "";
  return null;
}

/** beforeinput on `#editor` over a selection that reaches past the held lines: edits the document; true when done. */
export function editPastHeldArea(event: InputEvent): boolean {
  if (!isSelectionClamped() || event.isComposing || isEditorComposing()) return false;
  const text = insertedTextOf(event);
  if (text === null) return false;
  event.preventDefault();
  replaceSelection(text.replace(/\r\n?/g, "\n"));
  return true;
}

function replaceSelection(text: string): void {
  const { start, end } = getEditorSelection();
  const lo = Math.min(start, end);
  applyTextEdit(lo, Math.max(start, end), text, lo + text.length, lo + text.length);
}

/** copy or cut on `#editor` over a selection past the held lines: the document's selected text; true when done. */
export function copyPastHeldArea(event: ClipboardEvent, cut: boolean): boolean {
  const tab = getActiveTab();
  if (!tab || !isSelectionClamped() || !event.clipboardData) return false;
  const { start, end } = getEditorSelection();
  event.preventDefault();
  event.clipboardData.setData("text/plain", tab.text.slice(Math.min(start, end), Math.max(start, end)));
  if (cut) replaceSelection("");
  return true;
}

/** paste on `#editor` over a selection past the held lines; true when done. */
export function pastePastHeldArea(event: ClipboardEvent): boolean {
  if (!isSelectionClamped()) return false;
  event.preventDefault();
  replaceSelection((event.clipboardData?.getData("text/plain") ?? "").replace(/\r\n?/g, "\n"));
  return true;
}
