// Keys, input and the clipboard in `#editor` while it holds only part of a
// long document: what would reach past the held lines is done on the
// document instead (select all, the document's start and end, and edits,
// copies and cuts of a selection that reaches past them).
import { getActiveTab } from "../state";
import { holdsWholeDocument, isSelectionClamped } from "./area-window";
import { applyTextEdit } from "./document";
import { hideInputLineEditor } from "./input-line";
import { holdCaretLines } from "./mirror";
import { getEditorSelection, setDocumentSelection } from "./selection";
import { scheduleSelectionSync } from "./selection-sync";
import { moveCaretTo } from "./caret";

function primaryKey(event: KeyboardEvent): boolean {
  return (event.ctrlKey || event.metaKey) && !event.altKey;
}

/** keydown on `#editor`, before its own handling; true when the key was done here (default prevented). */
export function handleHeldAreaKeydown(event: KeyboardEvent): boolean {
  const tab = getActiveTab();
  if (!tab || holdsWholeDocument() || event.isComposing) return false;
  const key = event.key;
  if (primaryKey(event) && !event.shiftKey && key.toLowerCase() === "a") {
    event.preventDefault();
    setDocumentSelection(0, tab.text.length);
    hideInputLineEditor();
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
    const { start, end } = getEditorSelection();
    const anchor = isSelectionClamped() || start !== end ? (key === "Home" ? Math.max(start, end) : Math.min(start, end)) : end;
    setDocumentSelection(Math.min(anchor, target), Math.max(anchor, target), key === "Home" ? "backward" : "forward");
    scheduleSelectionSync();
    return true;
  }
  if (!isSelectionClamped() && !["Shift", "Control", "Alt", "Meta"].includes(key)) holdCaretLines();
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
  if (!isSelectionClamped()) return false;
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
