// Indentation rules: Tab and Space over a block of lines, the copied
// indentation after a line break, and the clean-up of whitespace-only lines
// next to the caret.
import { getFileExtension } from "../languages";
import { clearMultiCursor } from "../tools/multi-caret-dom";
import { applyTextEditInPlace } from "./document";
import { documentText } from "./mirror";
import { isCompositionInput } from "./input-events";
import { getEditorSelection } from "./selection";
import { behavior, getIndentUnit } from "../settings-access";
import { editingState } from "./state";
import {
  cleanWhitespaceNeighbours,
  getSelectedLineBlock,
  indentBlockText,
  leadingIndentation,
  type CleanupResult,
  type CleanupWindow,
} from "../model/text-rules";
import { wholeText, type TextBuffer } from "../text-buffer";
import { getActiveTab } from "../state";

/** A .md or .txt tab (by path, else by title); untitled tabs are neither. */
function isMarkdownOrTextTab(): boolean {
  const tab = getActiveTab();
  if (!tab) return false;
  const extension = getFileExtension(tab.path ?? tab.title);
  return extension === "md" || extension === "txt";
}

export function isMultiLineSelection(): boolean {
  const { start, end } = getEditorSelection();
  return start !== end && documentText().slice(Math.min(start, end), Math.max(start, end)).includes("\n");
}

/** Prefixes the indent unit to every line of the selection's block; the block stays selected. */
export function indentSelectedLines(): void {
  if (!getActiveTab()) return;
  clearMultiCursor(false);
  const text = documentText();
  const { start, end } = getEditorSelection();
  const block = getSelectedLineBlock(text, start, end);
  const indented = indentBlockText(text.slice(block.start, block.end), getIndentUnit(), isMarkdownOrTextTab());
  applyTextEditInPlace(block.start, block.end, indented, block.start, block.start + indented.length);
}

/** Remembers the text area of an Enter keydown until its input or the next task turn. */
export function markLineBreakKey(textArea: HTMLTextAreaElement): void {
  if (!behavior().autoIndent) return;
  editingState.lineBreakKeyTarget = textArea;
  window.setTimeout(() => {
    if (editingState.lineBreakKeyTarget === textArea) editingState.lineBreakKeyTarget = null;
  }, 0);
}

/** After a line break, copies the previous line's indentation into the text area at the caret. */
export function autoIndentAfterLineBreak(textArea: HTMLTextAreaElement, event: InputEvent): string {
  const marked = editingState.lineBreakKeyTarget === textArea;
  if (marked) editingState.lineBreakKeyTarget = null;
  const lineBreak = marked || event.inputType === "insertLineBreak" || event.inputType === "insertParagraph";
  if (!behavior().autoIndent || isCompositionInput(event) || !lineBreak) return "";
  const caret = textArea.selectionStart;
  if (caret !== textArea.selectionEnd || caret === 0) return "";
  const value = textArea.value;
  if (value[caret - 1] !== "\n") return "";
  const previousStart = value.lastIndexOf("\n", caret - 2) + 1;
  const indentation = leadingIndentation(value.slice(previousStart, caret - 1));
  if (!indentation) return "";
  textArea.setRangeText(indentation, caret, caret, "end");
  return indentation;
}

const cleanupInputTypes = new Set([
  "insertText",
  "insertLineBreak",
  "insertParagraph",
  "deleteContentBackward",
  "deleteContentForward",
]);

/** What the typing clean-up did: the text after it when it emptied lines, else only the selection (the text stands as it was). */
export type TypingCleanup =
  | (CleanupResult & { changed: true })
  | { changed: false; selectionStart: number; selectionEnd: number; rows: readonly number[] };

/**
 * Empties whitespace-only neighbour lines after typing, outside Markdown and
 * text tabs. With `near`, the lines around the selection are looked at there
 * first, and the whole text is read (or joined from a buffer's parts) only
 * when a line is to be emptied, so an ordinary keystroke never reads the
 * whole document.
 */
export function applyTypingCleanup(
  text: string | TextBuffer,
  selectionStart: number,
  selectionEnd: number,
  event: InputEvent,
  near?: CleanupWindow,
): TypingCleanup {
  const unchanged = { selectionStart, selectionEnd, changed: false, rows: [] } as const;
  if (isCompositionInput(event) || isMarkdownOrTextTab() || !cleanupInputTypes.has(event.inputType)) return unchanged;
  if (near && !cleanWhitespaceNeighbours(near.text, selectionStart - near.from, selectionEnd - near.from).changed) {
    return unchanged;
  }
  const cleaned = cleanWhitespaceNeighbours(wholeText(text), selectionStart, selectionEnd);
  return cleaned.changed ? { ...cleaned, changed: true } : unchanged;
}
