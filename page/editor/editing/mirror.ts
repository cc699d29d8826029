// `#editor` mirrors the document for the web view. Writing its value lays
// out the whole text again (in WebKitGTK about 100 ms for 2,000 lines and
// 700 ms for 20,000), so while the input line edits its own line without
// changing the line count, `#editor` is left behind and brought up to date
// only when the web view may use it again (when the input line is hidden or
// loses the focus, before a shortcut, for a selection, a save or a wider
// line) or after a pause in typing. The document is always the active tab's
// text, which only the edit dispatch writes; `#editor` is one of its views.
import { editorTextArea, inputLineEditor } from "./dom";
import { getEditorSelectionDirection, type SelectionDirection } from "./selection";
import { editingState } from "./state";
import { getActiveTab } from "../state";

/** The document text: the active tab's (empty without a tab). */
export function documentText(): string {
  return getActiveTab()?.text ?? "";
}

/** Writes `#editor`'s value; it is current afterwards. */
export function writeEditorValue(text: string): void {
  editingState.editorValueStale = false;
  cancelCatchUp();
  const editor = editorTextArea();
  if (editor.value !== text) editor.value = text;
}

/** Typing pause after which `#editor` is brought up to date anyway. */
const catchUpDelayMs = 1000;
let catchUpTimer: ReturnType<typeof setTimeout> | null = null;

function cancelCatchUp(): void {
  if (catchUpTimer !== null) clearTimeout(catchUpTimer);
  catchUpTimer = null;
}

/** Lets `#editor` lag behind an input-line edit; never for lightweight tabs, whose text `#editor` shows. */
export function deferEditorValue(): boolean {
  const tab = getActiveTab();
  if (!tab || tab.lightweightMode || editingState.inputLineStart === null) return false;
  editingState.editorValueStale = true;
  cancelCatchUp();
  catchUpTimer = setTimeout(flushEditorMirror, catchUpDelayMs);
  return true;
}

/** Brings `#editor` up to date, keeping its scroll position and the document selection. */
export function flushEditorMirror(): void {
  cancelCatchUp();
  if (!editingState.editorValueStale) return;
  editingState.editorValueStale = false;
  const tab = getActiveTab();
  if (!tab) return;
  const editor = editorTextArea();
  const input = inputLineEditor();
  const onInputLine = editingState.inputLineStart !== null && document.activeElement === input;
  const start = onInputLine ? editingState.inputLineStart! + input.selectionStart : tab.selectionStart;
  const end = onInputLine ? editingState.inputLineStart! + input.selectionEnd : tab.selectionEnd;
  const direction: SelectionDirection = onInputLine ? getEditorSelectionDirection() : "none";
  const { scrollTop, scrollLeft } = editor;
  editor.value = tab.text;
  editor.setSelectionRange(start, end, direction);
  editor.scrollTop = scrollTop;
  editor.scrollLeft = scrollLeft;
}
