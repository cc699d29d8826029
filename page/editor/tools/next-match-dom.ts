// Ctrl+D. The first press selects the word at the caret. Adding the next
// match as a second caret waits for multi-caret editing: until typing can
// reach every caret, a press over a selection changes nothing.
import { scheduleSessionSave } from "../../documents";
import { el } from "../elements";
import { getEditorSelection, setDocumentSelection } from "../editing/selection";
import { documentText, multiCursorRanges, syncInputLineEditor, updateLineNumberMarks } from "../pending";
import { getActiveTab } from "../tabs";
import { computeNextMatchSelection, findWordAtCaret } from "./multi-caret";
import type { TextRange } from "../text";

function selectRange(text: string, range: TextRange): void {
  el("editor").focus();
  setDocumentSelection(range.start, range.end);
  syncInputLineEditor(text, range.start, range.end);
  updateLineNumberMarks(text);
  scheduleSessionSave();
}

/** Selects the word at the caret; false when the caret touches no word. */
export function selectWordAtCaret(): boolean {
  if (!getActiveTab()) return false;
  const text = documentText();
  const word = findWordAtCaret(text, getEditorSelection().start);
  if (!word) return false;
  selectRange(text, word);
  return true;
}

export function addNextMatchSelection(): void {
  if (!getActiveTab()) return;
  const text = documentText();
  const step = computeNextMatchSelection(text, multiCursorRanges, getEditorSelection());
  if (step?.kind === "word") selectRange(text, step.range);
}
