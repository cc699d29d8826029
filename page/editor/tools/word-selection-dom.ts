// Double-click token selection. The web view selects its own idea of a word
// first; we re-select the token around it, again over a few turns because
// the web view may still move its selection after the dblclick event. The
// next key, press or input drops a pending re-selection.
import { scheduleSessionSave } from "../../documents";
import { inputLineEditor, isInputLineFocused } from "../editing/dom";
import { getEditorSelection, setAreaSelection, setDocumentSelection } from "../editing/selection";
import { editingState } from "../editing/state";
import { documentText, scheduleSelectionSync, updateLineNumberMarks } from "../pending";
import { getActiveTab } from "../tabs";
import { computeWordSelection, wordSelectionAnchor } from "./word-selection";

let wordSelectionRequest = 0;

/** Drops a pending double-click re-selection. */
export function cancelWordSelection(): void {
  wordSelectionRequest += 1;
}

/** Re-selects the token at the anchor; true when the selection changed. */
export function selectWordAt(hit: number | null, anchor: number | null): boolean {
  if (!getActiveTab()) return false;
  const text = documentText();
  const current = getEditorSelection();
  const range = computeWordSelection(text, current, hit, anchor);
  if (!range || (range.start === current.start && range.end === current.end)) return false;
  const lineStart = editingState.inputLineStart;
  if (lineStart !== null && isInputLineFocused()) {
    const input = inputLineEditor();
    const from = range.start - lineStart;
    const to = range.end - lineStart;
    if (from >= 0 && to <= input.value.length) setAreaSelection(input, from, to);
  }
  setDocumentSelection(range.start, range.end);
  scheduleSelectionSync();
  updateLineNumberMarks(text);
  scheduleSessionSave();
  return true;
}

/** Starts the re-selection after a double click; `hit` is the clicked offset when known. */
export function scheduleWordSelection(hit: number | null): void {
  const anchor = wordSelectionAnchor(hit, getEditorSelection());
  const request = ++wordSelectionRequest;
  const run = () => {
    if (request === wordSelectionRequest) selectWordAt(hit, anchor);
  };
  run();
  window.setTimeout(run, 0);
  window.setTimeout(run, 24);
  requestAnimationFrame(() => {
    run();
    requestAnimationFrame(run);
  });
}
