// Ctrl+D. The first press on a caret selects the word at it; every further
// press adds the next free occurrence of the selected text as a range of its
// own, which becomes the text area's selection.
import { multiCaretRanges } from "../model/editor-model";
import { tellViewUpdate } from "../hooks";
import { editorTextArea, focusQuietly } from "../editing/dom";
import { getEditorSelection, setDocumentSelection } from "../editing/selection";
import { documentText } from "../editing/mirror";
import { refreshTransientDecorations } from "../view/transient";

import { scrollCaretIntoView } from "../editing/caret";
import { syncInputLineEditor } from "../view/input-line";
import { updateLineNumberMarks, revealRange } from "../view/line-numbers";
import type { TextRange } from "../text";
import { computeNextMatchSelection, findWordAtCaret } from "./multi-caret";
import { setMultiCursorRanges } from "./multi-caret-dom";
import { getActiveTab } from "../state";

/** Makes `range` the text area's and the tab's selection, with the focus in the text area. */
function selectInEditor(range: TextRange): void {
  focusQuietly(editorTextArea());
  setDocumentSelection(range.start, range.end);
}

/** Selects the word at the caret; null when the caret touches no word. */
export function selectWordAtCaret(refresh = true): TextRange | null {
  if (!getActiveTab()) return null;
  const text = documentText();
  const word = findWordAtCaret(text, getEditorSelection().start);
  if (!word) return null;
  selectInEditor(word);
  syncInputLineEditor(text, word.start, word.end);
  updateLineNumberMarks(text);
  tellViewUpdate("moved");
  if (refresh) refreshTransientDecorations(text);
  return word;
}

/** Primary+D: selects the word at a caret, or adds the next occurrence of the first range's text. */
export function addNextMatchSelection(): void {
  if (!getActiveTab()) return;
  const text = documentText();
  const step = computeNextMatchSelection(text, multiCaretRanges(), getEditorSelection());
  if (!step) return;
  if (step.kind === "word") {
    const word = selectWordAtCaret(false);
    if (!word) return;
    setMultiCursorRanges([word]);
    refreshTransientDecorations(text);
    return;
  }
  setMultiCursorRanges(step.ranges);
  selectInEditor(step.added);
  revealRange(text, step.added);
  // The row is in view now; on a long line the range may still lie beyond the right edge.
  scrollCaretIntoView(text, step.added.end);
  syncInputLineEditor(text, step.added.start, step.added.end);
  updateLineNumberMarks(text);
  refreshTransientDecorations(text);
  tellViewUpdate("moved");
}
