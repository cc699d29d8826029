// Double-click token selection. The web view selects its own idea of a word
// first; we re-select the token around it, again over a few turns because
// the web view may still move its selection after the dblclick event. The
// next key, press or input drops a pending re-selection.
import { editorTextArea, inputLineEditor } from "../dom";
import { flushEditorMirror } from "../editing/mirror";
import { setAreaSelection } from "../editing/selection";
import { dispatchSelection } from "../model/selection-dispatch";
import { editingState } from "../editing/state";
import { scheduleSelectionSync } from "../editing/selection-sync";
import type { TextRange } from "../text";
import { computeWordSelection, wordSelectionAnchor } from "./word-selection";
import { getActiveTab } from "../state";
import { readAreaSelection } from "../editing/area-window";

/** Where the double click landed: `#editor` or the input-line editor. */
export type WordSelectionKind = "editor" | "input-line";

let wordSelectionRequest = 0;

/** Drops a pending double-click re-selection. */
export function cancelWordSelection(): void {
  wordSelectionRequest += 1;
}

/** The input line's start while the input line is the clicked element, shown and placed; else null. */
function inputLineStartFor(kind: WordSelectionKind): number | null {
  return kind === "input-line" && !inputLineEditor().hidden ? editingState.inputLineStart : null;
}

/** The clicked element's selection in document offsets. */
function elementSelection(kind: WordSelectionKind): TextRange {
  const lineStart = inputLineStartFor(kind);
  if (lineStart === null) return readAreaSelection();
  const area = inputLineEditor();
  return { start: lineStart + area.selectionStart, end: lineStart + area.selectionEnd };
}

/** Re-selects the token at the anchor; true when the selection changed. */
function selectWordAt(kind: WordSelectionKind, hit: number | null, anchor: number | null): boolean {
  const tab = getActiveTab();
  if (!tab) return false;
  // #editor takes offsets of the current text.
  flushEditorMirror();
  const text = tab.text;
  const range = computeWordSelection(text, elementSelection(kind), hit, anchor);
  if (!range) return false;
  const input = inputLineEditor();
  const lineStart = inputLineStartFor(kind);
  const same = (start: number, end: number): boolean => start === range.start && end === range.end;
  const area = readAreaSelection();
  if (
    same(tab.selectionStart, tab.selectionEnd) &&
    same(area.start, area.end) &&
    (lineStart === null || same(lineStart + input.selectionStart, lineStart + input.selectionEnd))
  ) {
    return false;
  }
  const onInputLine = lineStart !== null && range.start >= lineStart && range.end - lineStart <= input.value.length;
  if (onInputLine) setAreaSelection(input, range.start - lineStart, range.end - lineStart);
  setAreaSelection(editorTextArea(), range.start, range.end);
  if (onInputLine) editingState.inputLineSelection = { ...range };
  dispatchSelection(tab, { primary: range, view: "gutter" });
  scheduleSelectionSync();
  return true;
}

/** Starts the re-selection after a double click; `hit` is the clicked offset when known. */
export function scheduleWordSelection(kind: WordSelectionKind, hit: number | null): void {
  const anchor = wordSelectionAnchor(hit, elementSelection(kind));
  const request = ++wordSelectionRequest;
  const run = () => {
    if (request === wordSelectionRequest) selectWordAt(kind, hit, anchor);
  };
  run();
  window.setTimeout(run, 0);
  window.setTimeout(run, 24);
  requestAnimationFrame(() => {
    run();
    requestAnimationFrame(run);
  });
}
