// `#editor` mirrors the document for the web view. Writing its value lays
// out the whole text again (in WebKitGTK about 100 ms for 2,000 lines and
// 700 ms for 20,000), so while the input line edits its own line without
// changing the line count, `#editor` is left behind and brought up to date
// only when the web view may use it again (when the input line is hidden or
// loses the focus, before a shortcut, for a selection, a save or a wider
// line) or after a pause in typing. The document is always the active tab's
// text, which only the edit dispatch writes; `#editor` is one of its views.
import { documentScroller, editorTextArea, inputLineEditor, isEditorComposing } from "../dom";
import { getEditorSelection, getEditorSelectionDirection, type SelectionDirection } from "./selection";
import { editingState } from "./state";
import { getActiveTab } from "../state";
import {
  areaHoldsLinesAround,
  areaServesScreen,
  catchUpArea,
  forgetAreaText,
  isAreaLagging,
  letAreaLag,
  scrollTopAround,
  setAreaDocumentSelection,
  writeAreaText,
} from "./area-window";
import { isWrapMode } from "../settings-access";

/** The document text: the active tab's (empty without a tab). */
export function documentText(): string {
  return getActiveTab()?.text ?? "";
}

/**
 * Writes `#editor`'s value; it is current afterwards. `screenOnly`: of a
 * long text only the lines on screen for now (see writeAreaText).
 */
export function writeEditorValue(text: string, scrollTop?: number, caret?: number, screenOnly = false): void {
  editingState.editorValueStale = false;
  cancelCatchUp();
  writeAreaText(text, scrollTop, caret ?? getActiveTab()?.selectionEnd ?? null, screenOnly);
}

/** Empties `#editor` (no document is shown). */
export function clearEditorText(): void {
  writeEditorValue("");
  forgetAreaText();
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

/**
 * After an edit at several carets without wrapping: `#editor` shows nothing
 * of it (its text is transparent and the page draws the carets), and writing
 * it lays out every line it holds, so it lags until a pause in typing, or
 * until its selection is set, it is about to edit natively, a key other than
 * one typed at the carets is pressed, the pointer goes down in the text or
 * the screen leaves what it holds. It then takes the document with the
 * selection the tab holds, which its readers get meanwhile. False (nothing
 * deferred) in wrap mode, where the drawn rows wrap as `#editor` does, and
 * for a lightweight tab, whose text it shows.
 */
export function lagBehindCarets(): boolean {
  const tab = getActiveTab();
  if (!tab || tab.lightweightMode || isWrapMode()) return false;
  editingState.editorValueStale = true;
  letAreaLag(flushEditorMirror, () => {
    const shown = getActiveTab();
    return { start: shown?.selectionStart ?? 0, end: shown?.selectionEnd ?? 0 };
  });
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
  const scroller = documentScroller();
  const { scrollTop } = scroller;
  const { scrollLeft } = editor;
  writeAreaText(tab.text, scrollTop, end);
  setAreaDocumentSelection(start, end, direction);
  scroller.scrollTop = scrollTop;
  editor.scrollLeft = scrollLeft;
}

/**
 * Keeps `#editor` holding the lines on screen of a long document as it
 * scrolls (and brings it up to date when it lagged), keeping the scroll
 * position and the document selection.
 */
export function followScreenWithArea(): void {
  catchUpArea();
  const tab = getActiveTab();
  if (!tab || isEditorComposing()) return;
  if (areaServesScreen(tab.text)) return;
  const editor = editorTextArea();
  const selection = getEditorSelection();
  const direction = getEditorSelectionDirection();
  const scroller = documentScroller();
  const { scrollTop } = scroller;
  const { scrollLeft } = editor;
  editingState.editorValueStale = false;
  cancelCatchUp();
  writeAreaText(tab.text, scrollTop, selection.end);
  setAreaDocumentSelection(selection.start, selection.end, direction);
  scroller.scrollTop = scrollTop;
  editor.scrollLeft = scrollLeft;
}

/**
 * Before a key acts in `#editor`: it holds the lines around the caret (the
 * selection's moving end), so native caret moves start from it and land on
 * held lines.
 */
export function holdCaretLines(): void {
  const tab = getActiveTab();
  // Lagging behind the carets, the key is one typed at them (any other caught it up).
  if (!tab || isEditorComposing() || isAreaLagging()) return;
  const selection = getEditorSelection();
  const direction = getEditorSelectionDirection();
  const caret = direction === "backward" ? selection.start : selection.end;
  if (!editingState.editorValueStale && areaHoldsLinesAround(tab.text, caret)) return;
  editingState.editorValueStale = false;
  cancelCatchUp();
  writeAreaText(tab.text, scrollTopAround(tab.text, caret), caret);
  setAreaDocumentSelection(selection.start, selection.end, direction);
}
