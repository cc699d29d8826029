// Multi-caret editing in the window: the ranges of the active tab, the one
// edit path for all of them and caret moves, each dispatched. The text area
// holds only the primary range; the others live in the model, and the view
// draws them as it follows the dispatches.
import { dispatchEdit } from "../model/dispatch";
import { multiCaretRanges } from "../model/editor-model";
import { dispatchNoMultiCarets, dispatchSelection } from "../model/selection-dispatch";
import { editorTextArea } from "../dom";
import { documentText } from "../editing/mirror";
import { getEditorSelection, setAreaSelection } from "../editing/selection";
import { scheduleSelectionSync } from "../editing/selection-sync";
import type { TextRange } from "../text";
import {
  computeMultiCaretEdit,
  distributePasteText as distributePasteTextPure,
  moveCaretsHorizontally,
  moveCaretsVertically,
  normalizeCaretOffsets,
  sortMultiCursorRanges,
} from "./multi-caret";
import { getActiveTab } from "../state";

/** Leaves multi-caret mode; with `refresh`, the marks are redrawn and the input line comes back. */
export function clearMultiCursor(refresh = true): void {
  const count = multiCaretRanges().length;
  if (count === 0) return;
  dispatchNoMultiCarets(refresh && getActiveTab() ? "marks" : undefined);
  // With two or more ranges the input line was hidden; the synchronisation lays it over the primary range.
  if (refresh && count >= 2 && getActiveTab()) scheduleSelectionSync();
}

/** The ranges clamped to the text and sorted. */
export function getSortedMultiCursorRanges(textLength: number): TextRange[] {
  return sortMultiCursorRanges(multiCaretRanges(), textLength);
}

/**
 * Carets at the given offsets (clamped, off the middle of surrogate pairs,
 * each once); fewer than two end multi-caret mode with one caret. The text
 * area's caret goes to the last one.
 */
export function setMultiCarets(offsets: readonly number[]): void {
  const tab = getActiveTab();
  if (!tab) return;
  const carets = normalizeCaretOffsets(tab.text, offsets);
  const primary = carets.length > 0 ? carets[carets.length - 1]! : getEditorSelection().start;
  setAreaSelection(editorTextArea(), primary, primary);
  dispatchSelection(tab, {
    primary: { start: primary, end: primary },
    multiCarets: carets.length >= 2 ? carets.map((offset) => ({ start: offset, end: offset })) : [],
    view: "scroll",
  });
}

/** Left or Right with several ranges: selections collapse, carets step one character. */
export function moveMultiCaretsHorizontally(direction: "left" | "right"): void {
  if (multiCaretRanges().length < 2 || !getActiveTab()) return;
  setMultiCarets(moveCaretsHorizontally(documentText(), multiCaretRanges(), direction));
}

/** Up (-1) or Down (1) with several ranges: every caret to the same column of the next line. */
export function moveMultiCaretsVertically(step: -1 | 1): void {
  if (multiCaretRanges().length < 2 || !getActiveTab()) return;
  setMultiCarets(moveCaretsVertically(documentText(), multiCaretRanges(), step));
}

/** One text, or one text per caret when the lines match the carets. */
export function distributePasteText(text: string, caretCount: number): string | string[] {
  return distributePasteTextPure(text, caretCount);
}

/** One edit at every range as one undo step; the ranges become carets after their replacements. */
export function applyMultiCaretEdit(textOrTexts: string | readonly string[], inputType: string): void {
  const tab = getActiveTab();
  if (!tab || tab.markdownGuide || multiCaretRanges().length < 2) return;
  const before = tab.text;
  const edit = computeMultiCaretEdit(before, multiCaretRanges(), textOrTexts, inputType);
  if (!edit || edit.carets.length === 0) return;
  const selection = getEditorSelection();
  // Carets that a deletion brought together are one; a single one left ends the mode.
  const carets = [...new Set(edit.carets)];
  const ranges = carets.map((offset) => ({ start: offset, end: offset }));
  // A deletion with every caret at an edge changes nothing and records nothing. The view follows the edit.
  dispatchEdit(
    tab,
    { changes: edit.changes, selection: ranges, cause: "multi-caret" },
    {
      undo: edit.text !== before ? "record" : "none",
      undoBase: { text: before, start: selection.start, end: selection.end },
      multiCarets: ranges.length >= 2 ? ranges : [],
    },
  );
}

let inputLineInputSuppressed = false;

/** `applyMultiCaretEdit` started by the input line: its own input of this turn is ignored. */
export function applyMultiCaretEditFromInputLine(textOrTexts: string | readonly string[], inputType: string): void {
  inputLineInputSuppressed = true;
  setTimeout(() => {
    inputLineInputSuppressed = false;
  }, 0);
  applyMultiCaretEdit(textOrTexts, inputType);
}

/** True until the next task turn after a multi-caret edit from the input line. */
export function isInputLineInputSuppressed(): boolean {
  return inputLineInputSuppressed;
}
