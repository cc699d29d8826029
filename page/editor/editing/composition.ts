// Composition (IME input) in both text areas. While it runs the document
// follows the composed text but nothing is recorded or drawn in the
// highlight layer; its steps go to the selection dispatch, which keeps the
// running composition in the editor's state for the view to preview. At its
// end the whole composition becomes one undo entry, dispatched with the text
// its rows still show for the view update to draw.
import { replaceAllChange } from "../model/apply-edit";
import { dispatchEdit } from "../model/dispatch";
import {
  applyMultiCaretEdit,
  getSortedMultiCursorRanges,
  setMultiCursorRanges,
  showMultiCompositionPreview,
} from "../tools/multi-caret-dom";
import { restoreEditorFocus } from "../tools/focus-memory";
import { computeEditDelta, type TextChange } from "../text";
import { multiCaretRanges } from "../model/editor-model";
import { dispatchSelection, type CompositionStep } from "../model/selection-dispatch";
import type { EditorTab } from "../tab-record";
import { editorTextArea, inputLineEditor, setComposing } from "../dom";
import { setDocumentSelection, syncInputLineSelection } from "./selection";
import { isWrapMode } from "../settings-access";
import { editingState } from "./state";
import { captureEditSnapshot } from "./undo";
import type { EditSnapshot } from "../model/undo-history";
import { getActiveTab } from "../state";
import { areaHoldsTextAt, areaInputChange, areaSourceText, beginAreaComposition, readAreaSelection } from "./area-window";
import { writeEditorValue } from "./mirror";

function compositionChange(snapshot: EditSnapshot | null, text: string): TextChange | null {
  if (!snapshot) return null;
  return computeEditDelta(snapshot.beforeText, text, snapshot.beforeStart, snapshot.beforeEnd, "insertCompositionText");
}

/** The change a composition in `#editor` made: the committed text in place of the selection it began over. */
function committedChange(snapshot: EditSnapshot, committed: string): TextChange {
  const { beforeText: text, beforeStart: start, beforeEnd: end } = snapshot;
  return { beforeStart: start, beforeEnd: end, nextStart: start, nextEnd: start + committed.length, removedText: text.slice(start, end), insertedText: committed };
}

/**
 * The text a composition in `#editor` committed: the composed text its
 * inputs left, or the end event's, whichever `#editor` holds in the
 * selection's place; null when it holds neither.
 */
function committedText(snapshot: EditSnapshot, event: CompositionEvent): string | null {
  const selected = snapshot.beforeEnd - snapshot.beforeStart;
  const held = (text: string) => areaHoldsTextAt(snapshot.beforeStart, text, snapshot.beforeText.length - selected + text.length);
  const tracked = editingState.compositionText;
  if (held(tracked)) return tracked;
  return event.data && held(event.data) ? event.data : null;
}

function startComposition(): EditSnapshot {
  const snapshot = captureEditSnapshot();
  editingState.compositionSnapshot = snapshot;
  editingState.pendingEditSnapshot = null;
  return snapshot;
}

/** Hands a step of the composition to the selection dispatch (the view previews it from the editor's state). */
function tellCompositionStep(tab: EditorTab | null, step: CompositionStep): void {
  if (tab) dispatchSelection(tab, { compositionStep: step });
}

function beginStep(snapshot: EditSnapshot, area: "input-line" | "editor"): CompositionStep {
  return { kind: "begin", base: { text: snapshot.beforeText, start: snapshot.beforeStart, end: snapshot.beforeEnd }, area };
}

// The input line ------------------------------------------------------------------

export function handleInputLineCompositionStart(): void {
  setComposing(inputLineEditor(), true);
  setComposing(editorTextArea(), true);
  tellCompositionStep(getActiveTab(), beginStep(startComposition(), "input-line"));
}

export function handleInputLineCompositionEnd(): void {
  setComposing(inputLineEditor(), false);
  setComposing(editorTextArea(), false);
  queueMicrotask(restoreEditorFocus);
  const tab = getActiveTab();
  if (!tab) return;
  const snapshot = editingState.compositionSnapshot;
  editingState.compositionSnapshot = null;
  const selection = syncInputLineSelection() ?? { start: tab.selectionStart, end: tab.selectionEnd };
  const change = compositionChange(snapshot, tab.text);
  const before = snapshot?.beforeText ?? "";
  // The tab followed the composition; the whole of it becomes one undo entry, and the view draws it now.
  dispatchEdit(
    tab,
    { changes: [], selection: [selection], cause: "composition" },
    {
      undo: snapshot ? "record" : "none",
      undoBase: snapshot && { text: snapshot.beforeText, start: snapshot.beforeStart, end: snapshot.beforeEnd },
      undoChange: change,
      scan: { from: before, change },
      follow: { source: "input-line", composed: { text: before, change } },
    },
  );
  tellCompositionStep(tab, { kind: "end" });
}

// #editor -------------------------------------------------------------------------

export function handleEditorCompositionStart(): void {
  const editor = editorTextArea();
  setComposing(editor, true);
  const snapshot = startComposition();
  beginAreaComposition();
  const text = snapshot.beforeText;
  editingState.multiCompositionState =
    multiCaretRanges().length >= 2 ? { ...snapshot, ranges: getSortedMultiCursorRanges(text.length) } : null;
  editingState.compositionText = "";
  editingState.editorCompositionSnapshot = snapshot;
  editingState.wrapCompositionBaseText = isWrapMode() ? text : null;
  tellCompositionStep(getActiveTab(), beginStep(snapshot, "editor"));
}

export function handleEditorCompositionUpdate(event: CompositionEvent): void {
  const composed = event.data ?? "";
  editingState.compositionText = composed;
  const multi = editingState.multiCompositionState;
  if (multi) {
    showMultiCompositionPreview(multi, composed);
    return;
  }
  if (editingState.editorCompositionSnapshot) tellCompositionStep(getActiveTab(), { kind: "update", composed });
}

function endCompositionState(tab: EditorTab): void {
  editingState.compositionSnapshot = null;
  editingState.editorCompositionSnapshot = null;
  editingState.wrapCompositionBaseText = null;
  tellCompositionStep(tab, { kind: "end" });
}

export function handleEditorCompositionEnd(event: CompositionEvent): void {
  const editor = editorTextArea();
  setComposing(editor, false);
  queueMicrotask(restoreEditorFocus);
  const tab = getActiveTab();
  if (!tab) return;
  const snapshot = editingState.compositionSnapshot;
  const committed = snapshot ? committedText(snapshot, event) : null;
  const multi = editingState.multiCompositionState;
  const composedText = editingState.compositionText;
  editingState.multiCompositionState = null;
  editingState.compositionText = "";

  if (multi) {
    const typed = composedText || event.data || "";
    endCompositionState(tab);
    // The web view's own composition is discarded; the edit goes to every caret.
    writeEditorValue(multi.beforeText);
    if (tab.text !== multi.beforeText) {
      const selection = [{ start: tab.selectionStart, end: tab.selectionEnd }];
      dispatchEdit(tab, { changes: [replaceAllChange(tab.text, multi.beforeText)], selection, cause: "composition" }, { undo: "none" });
    }
    setMultiCursorRanges(multi.ranges);
    const primary = multi.ranges.at(-1);
    if (primary) setDocumentSelection(primary.start, primary.end);
    // Nothing composed: the rows at the carets show the document again.
    if (typed) applyMultiCaretEdit(typed, "insertCompositionText");
    else dispatchSelection(tab, { composition: null });
    return;
  }

  // The composition ran in `#editor` alone; the tab takes its result as one undo entry.
  const before = snapshot?.beforeText ?? tab.text;
  const text = committed ?? composedText;
  const change = snapshot ? committedChange(snapshot, text) : null;
  // Without its start the composition is read from the held lines, when `#editor` holds the tab's text.
  const replacement = change
    ? { start: change.beforeStart, end: change.beforeEnd, text }
    : areaSourceText() === before
      ? areaInputChange({ start: tab.selectionStart, end: tab.selectionEnd }, null)
      : { start: 0, end: 0, text: "" };
  const composed = before.slice(0, replacement.start) + replacement.text + before.slice(replacement.end);
  // `#editor` holds what the events said it composed, or it is written anew from the tab.
  const agrees = committed !== null || (!snapshot && areaSourceText() === before);
  const caret = replacement.start + replacement.text.length;
  const composedSelection = agrees ? readAreaSelection() : { start: caret, end: caret };
  // #editor holds the result when the events agree with it; the view draws the rows from the text before.
  dispatchEdit(
    tab,
    {
      changes: [tab.text === before ? replacement : replaceAllChange(tab.text, composed)],
      selection: [{ start: composedSelection.start, end: composedSelection.end }],
      cause: "composition",
    },
    {
      undo: snapshot ? "record" : "none",
      undoBase: snapshot && { text: snapshot.beforeText, start: snapshot.beforeStart, end: snapshot.beforeEnd },
      undoChange: change,
      follow: { source: "editor", typed: agrees, composed: { text: before, change } },
    },
  );
  endCompositionState(tab);
}
