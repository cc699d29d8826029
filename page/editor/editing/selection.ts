// The document selection across the two text areas: `#editor` holds it,
// except while the input line has the focus, whose own selection shifted by
// its line start is the document selection then.
import type { SelectionRange } from "../model/apply-edit";
import { dispatchSelection, type SelectionView } from "../model/selection-dispatch";
import type { EditorTab } from "../tab-record";
import { editorTextArea, inputLineEditor } from "../dom";
import { isInputLineFocused } from "../focus";
import { editingState } from "./state";
import { getActiveTab } from "../state";
import { readAreaSelection, readAreaSelectionDirection, setAreaDocumentSelection } from "./area-window";

export type SelectionDirection = "forward" | "backward" | "none";


export function getEditorSelection(): SelectionRange {
  const start = editingState.inputLineStart;
  if (start !== null && isInputLineFocused()) {
    const input = inputLineEditor();
    return { start: start + input.selectionStart, end: start + input.selectionEnd };
  }
  return readAreaSelection();
}

/** The direction of the focused text area's selection. */
export function getEditorSelectionDirection(): SelectionDirection {
  if (editingState.inputLineStart === null || !isInputLineFocused()) return readAreaSelectionDirection();
  return (inputLineEditor().selectionDirection as SelectionDirection | null) ?? "none";
}

/**
 * Sets a text area's selection only when it differs: every set raises a
 * selection change, which schedules the synchronisation that sets it again.
 */
export function setAreaSelection(
  area: HTMLTextAreaElement,
  start: number,
  end: number,
  direction: SelectionDirection = "none",
): void {
  if (area === editorTextArea()) {
    setAreaDocumentSelection(start, end, direction);
    return;
  }
  const current = (area.selectionDirection as SelectionDirection | null) ?? "none";
  const sameDirection = current === direction || (start === end && direction === "none");
  if (area.selectionStart === start && area.selectionEnd === end && sameDirection) return;
  area.setSelectionRange(start, end, direction);
}

/** The tab's primary selection, through the selection dispatch; with `view` the view follows so (`caret`: see `SelectionUpdate`). */
export function writeTabSelection(tab: EditorTab, start: number, end: number, view?: SelectionView, caret?: number): void {
  dispatchSelection(tab, { primary: { start, end }, view, caret });
}

/** An editing command runs without changing the text (see `SelectionUpdate.editWithoutChange`). */
export function tellEditWithoutChange(tab: EditorTab): void {
  dispatchSelection(tab, { editWithoutChange: true });
}

/** The view shows the tab's selection as it stands, as `view` says. */
export function showTabSelection(tab: EditorTab, view: SelectionView): void {
  dispatchSelection(tab, { view });
}

/** Sets `#editor`'s selection and the active tab's; with `view` the view follows so. */
export function setDocumentSelection(
  start: number,
  end: number,
  direction: SelectionDirection = "none",
  view?: SelectionView,
  caret?: number,
): void {
  setAreaSelection(editorTextArea(), start, end, direction);
  const tab = getActiveTab();
  if (tab) writeTabSelection(tab, start, end, view, caret);
}

/** Copies the input line's selection into `#editor` and the tab; null when the input line is not placed. */
export function syncInputLineSelection(): SelectionRange | null {
  const tab = getActiveTab();
  if (!tab || editingState.inputLineStart === null) return null;
  const selection = getEditorSelection();
  const direction = getEditorSelectionDirection();
  setAreaSelection(editorTextArea(), selection.start, selection.end, direction);
  writeTabSelection(tab, selection.start, selection.end);
  editingState.inputLineSelection = { ...selection };
  return selection;
}
