// Document operations: replacing the whole text, the undoable range edits
// that features call, and copying the text area into the tab record. Every
// change goes through the edit dispatch, which writes the tab, records the
// undo entry and tells the subsystems that follow edits; the view update
// (view/update.ts) draws it.
import { replaceAllChange, type EditCause, type TextReplacement } from "../model/apply-edit";
import { dispatchEdit, type EditFollow, type UndoBase } from "../model/dispatch";
import { clearMultiCursor } from "../tools/multi-caret-dom";
import type { EditorTab } from "../tab-record";
import { clamp } from "../text";
import { isInputLineFocused } from "../focus";
import { flushEditorMirror } from "./mirror";
import { getEditorSelection, writeTabSelection } from "./selection";
import { editingState, runningComposition } from "./state";
import { getActiveTab } from "../state";
import { readAreaSelection } from "./area-window";

/** The active tab when it may be edited (the built-in guide never is). */
function editableTab(): EditorTab | null {
  const tab = getActiveTab();
  return tab && !tab.markdownGuide ? tab : null;
}

/** The state an active-tab edit is undone to: the text and the text areas' own selection. */
function activeUndoBase(tab: EditorTab): UndoBase {
  const selection = getEditorSelection();
  return { text: tab.text, start: selection.start, end: selection.end };
}

interface DocumentEdit {
  changes: readonly TextReplacement[];
  selectionStart: number;
  selectionEnd: number;
  cause: EditCause;
  /** Record one undo entry from the state before (off when the history replays one). */
  record: boolean;
  /** The text after the changes, when the caller built it (see `Edit.textAfter`). */
  textAfter?: string;
}

/** Dispatches one edit of the active tab; the view update follows it as `follow` says. */
function editActiveDocument(tab: EditorTab, edit: DocumentEdit, follow: EditFollow): void {
  const base = edit.record ? activeUndoBase(tab) : null;
  clearMultiCursor(false);
  dispatchEdit(
    tab,
    { changes: edit.changes, selection: [{ start: edit.selectionStart, end: edit.selectionEnd }], cause: edit.cause, textAfter: edit.textAfter },
    { undo: edit.record ? "record" : "none", undoBase: base, follow },
  );
}

function replaceDocument(tab: EditorTab, edit: DocumentEdit): void {
  editActiveDocument(tab, edit, { source: "command" });
}

/** Replays an undo or redo entry: [start, end) becomes `text`, without a new entry. */
export function replayDocumentEdit(change: TextReplacement, selectionStart: number, selectionEnd: number, cause: "undo" | "redo"): void {
  const tab = editableTab();
  if (!tab) return;
  replaceDocument(tab, { changes: [change], selectionStart, selectionEnd, cause, record: false });
}

/**
 * Replaces a tab's whole text with the caret at 0 as one undo step, whether
 * it is the active tab (every view follows) or one in the background.
 */
export function replaceTabText(tab: EditorTab, text: string, cause: "reload" | "compare"): void {
  const change = replaceAllChange(tab.text, text);
  if (tab.id === getActiveTab()?.id) {
    replaceDocument(tab, { changes: [change], selectionStart: 0, selectionEnd: 0, cause, record: true });
    return;
  }
  dispatchEdit(tab, { changes: [change], selection: [{ start: 0, end: 0 }], cause });
}

function replaceRange(before: string, start: number, end: number): { from: number; to: number } {
  const from = clamp(Math.min(start, end), 0, before.length);
  return { from, to: clamp(Math.max(start, end), from, before.length) };
}

/** Replaces [start, end) with `text` as one undo entry, ending with the given selection. */
export function applyTextEdit(start: number, end: number, text: string, selectionStart: number, selectionEnd: number): void {
  const tab = editableTab();
  if (!tab) return;
  const { from, to } = replaceRange(tab.text, start, end);
  replaceDocument(tab, { changes: [{ start: from, end: to, text }], selectionStart, selectionEnd, cause: "replace", record: true });
}

/**
 * Replaces several ranges of the text (offsets of the text before, not
 * overlapping) as one edit and one undo entry, ending with the given
 * selection. The dispatch and the line index follow the ranges themselves.
 * `textAfter`, when the caller built it, is the text they give.
 */
export function applyTextEdits(changes: readonly TextReplacement[], selectionStart: number, selectionEnd: number, textAfter?: string): void {
  const tab = editableTab();
  if (!tab || changes.length === 0) return;
  replaceDocument(tab, { changes, selectionStart, selectionEnd, cause: "replace", record: true, textAfter });
}

/** Replaces the selection with `text`, the caret after it. */
export function insertTextAtSelection(text: string): void {
  const { start, end } = getEditorSelection();
  const lo = Math.min(start, end);
  applyTextEdit(lo, Math.max(start, end), text, lo + text.length, lo + text.length);
}

/**
 * The same edit and undo entry as `applyTextEdit`, but the input line stays
 * where it is and the full render is left to the scheduler.
 */
export function applyTextEditInPlace(
  start: number,
  end: number,
  text: string,
  selectionStart: number,
  selectionEnd: number,
): void {
  const tab = getActiveTab();
  if (!tab) return;
  const { from, to } = replaceRange(tab.text, start, end);
  editActiveDocument(tab, { changes: [{ start: from, end: to, text }], selectionStart, selectionEnd, cause: "replace", record: true }, { source: "in-place" });
}

/**
 * The change that brings `text` up to the composition running in `#editor`:
 * the text composed so far in place of the selection it began over, or of
 * what an earlier commit put there. Null without one.
 */
function runningCompositionChange(tab: EditorTab): TextReplacement | null {
  const composition = runningComposition(tab);
  if (composition?.area !== "editor" || composition.ranges) return null;
  const { text: base, start, end, composed } = composition;
  const text = tab.text;
  if (text === base) return { start, end, text: composed };
  // Committed before: the tab holds an earlier composed text where the selection was.
  const earlier = text.length - (base.length - (end - start));
  if (earlier < 0 || start + earlier > text.length) return null;
  return { start, end: start + earlier, text: composed };
}

/**
 * Brings the tab record up to `#editor` before a save: the selection, and a
 * composition still running in `#editor` (the text composed so far, no undo
 * entry; nothing is drawn).
 */
export function commitEditorToTab(selectionStart?: number, selectionEnd?: number): void {
  const tab = getActiveTab();
  if (!tab) return;
  flushEditorMirror();
  const area = readAreaSelection();
  let start = selectionStart ?? area.start;
  let end = selectionEnd ?? area.end;
  if (isInputLineFocused() && editingState.inputLineStart !== null) {
    ({ start, end } = getEditorSelection());
  }
  const change = runningCompositionChange(tab);
  if (change && (change.start !== change.end || change.text !== "")) {
    dispatchEdit(tab, { changes: [change], selection: [{ start, end }], cause: "composition" }, { undo: "none" });
  }
  writeTabSelection(tab, start, end);
}
