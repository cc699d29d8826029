// Ctrl+D. The first press on a caret selects the word at it; every further
// press adds the next free occurrence of the selected text as a range of its
// own, which becomes the text area's selection. The view follows the
// dispatched selection.
import { multiCaretRanges } from "../model/editor-model";
import { dispatchSelection, type SelectionView } from "../model/selection-dispatch";
import { editorTextArea, focusQuietly } from "../dom";
import { getEditorSelection, setAreaSelection } from "../editing/selection";
import { documentText } from "../editing/mirror";
import type { TextRange } from "../text";
import { computeNextMatchSelection } from "./multi-caret";
import { getActiveTab } from "../state";

/** Makes `range` the text area's and the tab's selection, with the focus in the text area; the view follows as `view` asks. */
function selectInEditor(range: TextRange, view: SelectionView, multiCarets?: readonly TextRange[]): void {
  const tab = getActiveTab();
  if (!tab) return;
  const editor = editorTextArea();
  focusQuietly(editor);
  setAreaSelection(editor, range.start, range.end);
  dispatchSelection(tab, { primary: { start: range.start, end: range.end }, multiCarets, view });
}

/** Primary+D: selects the word at a caret, or adds the next occurrence of the first range's text. */
export function addNextMatchSelection(): void {
  if (!getActiveTab()) return;
  const step = computeNextMatchSelection(documentText(), multiCaretRanges(), getEditorSelection());
  if (!step) return;
  // The word becomes the one range the next press searches for.
  if (step.kind === "word") selectInEditor(step.range, "show", [step.range]);
  else selectInEditor(step.added, "reveal", step.ranges);
}
