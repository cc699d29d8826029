// The caret jumps by command: they set the selection, and the view keeps
// the caret in view as the selection dispatch asks it to.
import { dispatchNoMultiCarets } from "../model/selection-dispatch";
import { clamp, getLineRangeAt } from "../text";
import { linesOf } from "../model/editor-model";
import { editorTextArea, focusQuietly } from "../dom";
import { flushEditorMirror } from "./mirror";
import { getEditorSelection, setDocumentSelection, tellEditWithoutChange } from "./selection";
import { scheduleSelectionSync } from "./selection-sync";
import { getActiveTab } from "../state";
import { areaHoldsSelection, scrollTopAround, writeAreaText } from "./area-window";

/** Collapses the selection at `offset` and reveals it. */
export function moveCaretTo(offset: number): void {
  const editor = editorTextArea();
  flushEditorMirror();
  const text = getActiveTab()?.text ?? "";
  const at = clamp(offset, 0, text.length);
  focusQuietly(editor);
  if (!areaHoldsSelection(text, at, at)) writeAreaText(text, scrollTopAround(text, at), at);
  // The selection synchronisation lays the input line over the caret line.
  setDocumentSelection(at, at, "none", "later");
  scheduleSelectionSync();
}

export function goToLineEnd(): void {
  flushEditorMirror();
  const tab = getActiveTab();
  if (tab) moveCaretTo(getLineRangeAt(tab.text, getEditorSelection().end).end);
}

export function goToFileEnd(): void {
  moveCaretTo(getActiveTab()?.text.length ?? 0);
}

/** Selects one whole line with its line break. */
export function selectLine(line: number): void {
  const tab = getActiveTab();
  if (!tab || tab.lightweightMode) return;
  const text = tab.text;
  const row = clamp(line, 1, linesOf(text).lineCount);
  const range = getLineRangeAt(text, linesOf(text).lineStart(row));
  const end = range.end < text.length ? range.end + 1 : range.end;
  tellEditWithoutChange(tab);
  dispatchNoMultiCarets();
  flushEditorMirror();
  focusQuietly(editorTextArea());
  setDocumentSelection(range.start, end, "none", "scroll", range.start);
}
