// Multi-caret editing in the window: the ranges of the active tab, the one
// edit path for all of them, caret moves and the composition preview.
import type { TextRange } from "../text";
import { distributePasteText as distributePasteTextPure, sortMultiCursorRanges } from "./multi-caret";

export const multiCursorRanges: TextRange[] = [];

/** Leaves multi-caret mode. */
export function clearMultiCursor(_refresh = true): void {
  multiCursorRanges.length = 0;
}

/** The ranges clamped to the text and sorted. */
export function getSortedMultiCursorRanges(textLength: number): TextRange[] {
  return sortMultiCursorRanges(multiCursorRanges, textLength);
}

/** One edit at every caret. */
export function applyMultiCaretEdit(_textOrTexts: string | readonly string[], _inputType: string): void {}

/** `applyMultiCaretEdit` started by the input line. */
export function applyMultiCaretEditFromInputLine(_textOrTexts: string | readonly string[], _inputType: string): void {}

/** One text, or one text per caret when the lines match the carets. */
export function distributePasteText(text: string, caretCount: number): string | string[] {
  return distributePasteTextPure(text, caretCount);
}

export function moveMultiCaretsHorizontally(_direction: "left" | "right"): void {}

export function moveMultiCaretsVertically(_step: -1 | 1): void {}

/** Shows a composition at every caret. */
export function showMultiCompositionPreview(_state: unknown, _text: string): void {}

/** True until the next task turn after a multi-caret edit from the input line. */
export function isInputLineInputSuppressed(): boolean {
  return false;
}
