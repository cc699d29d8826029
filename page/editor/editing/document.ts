// Document operations of the active tab: replacing the whole text, the
// undoable range edits that features call, and copying the text area into
// the tab record. Every change ends by scheduling the session save, so no
// edit path can fall out of the session.
import { scheduleSessionSave } from "../../documents";
import { el } from "../elements";
import { renderSymbolsPanel } from "../../explorer";
import {
  cancelScheduledRender,
  clearMultiCursor,
  dropDiagnostics,
  renderCaretLine,
  renderDocument,
  renderLineCountChange,
  renderLineNumbers,
  scheduleRender,
  updateDirtyDot,
  updateMarkdownPreview,
  updateStatusBar,
} from "../pending";
import type { EditorTab } from "../tab-record";
import { getActiveTab } from "../tabs";
import { clamp } from "../text";
import { scrollCaretIntoView } from "./caret";
import { editorTextArea, focusQuietly, isInputLineFocused } from "./dom";
import { releaseInputLine, syncInputLineEditor } from "./input-line";
import { documentText, flushEditorMirror, writeEditorValue } from "./mirror";
import { getEditorSelection, writeTabSelection } from "./selection";
import { editingState } from "./state";
import { pushUndoEntry } from "./undo";

/** The active tab when it may be edited (the built-in guide never is). */
function editableTab(): EditorTab | null {
  const tab = getActiveTab();
  return tab && !tab.markdownGuide ? tab : null;
}

function afterTextChange(tab: EditorTab): void {
  dropDiagnostics(tab);
  updateDirtyDot(tab);
  updateStatusBar(tab);
}

/** Writes the text and the clamped selection into `#editor` and the tab, then marks the change. */
function writeDocument(tab: EditorTab, text: string, selectionStart: number, selectionEnd: number): { start: number; end: number } {
  const start = clamp(selectionStart, 0, text.length);
  const end = clamp(selectionEnd, 0, text.length);
  writeEditorValue(text);
  editorTextArea().setSelectionRange(start, end);
  tab.text = text;
  writeTabSelection(tab, start, end);
  afterTextChange(tab);
  return { start, end };
}

/** Replaces the whole document text and selection and brings every view up to date. */
export function setDocumentText(text: string, selectionStart: number, selectionEnd: number): void {
  const tab = editableTab();
  if (!tab) return;
  const oldText = documentText();
  releaseInputLine(oldText);
  clearMultiCursor(false);
  const { start, end } = writeDocument(tab, text, selectionStart, selectionEnd);
  const spliced = renderLineCountChange(oldText, text);
  scrollCaretIntoView(text, end);
  syncInputLineEditor(text, start, end);
  if (!spliced) scheduleRender(120, true, "document-change");
  if (tab.markdownView?.preview) {
    const focused = document.activeElement;
    const focusInPreview = focused !== null && el("markdown-preview").contains(focused);
    updateMarkdownPreview();
    if (focusInPreview) focusQuietly(el("markdown-document"));
  }
  scheduleSessionSave();
}

function replaceRange(before: string, start: number, end: number, text: string): { from: number; to: number; after: string } {
  const from = clamp(Math.min(start, end), 0, before.length);
  const to = clamp(Math.max(start, end), from, before.length);
  return { from, to, after: before.slice(0, from) + text + before.slice(to) };
}

/** One undo entry for replacing [from, to) of `before` with `text`. */
function recordRangeEdit(
  before: string,
  from: number,
  to: number,
  text: string,
  after: string,
  selectionStart: number,
  selectionEnd: number,
): void {
  const selection = getEditorSelection();
  pushUndoEntry(before, selection.start, selection.end, after, selectionStart, selectionEnd, {
    start: from,
    removedText: before.slice(from, to),
    insertedText: text,
    beforeLength: before.length,
    afterLength: after.length,
  });
}

/** Replaces [start, end) with `text` as one undo entry, ending with the given selection. */
export function applyTextEdit(start: number, end: number, text: string, selectionStart: number, selectionEnd: number): void {
  if (!editableTab()) return;
  const before = documentText();
  const { from, to, after } = replaceRange(before, start, end, text);
  clearMultiCursor(false);
  recordRangeEdit(before, from, to, text, after, selectionStart, selectionEnd);
  setDocumentText(after, selectionStart, selectionEnd);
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
  const before = documentText();
  const { from, to, after } = replaceRange(before, start, end, text);
  recordRangeEdit(before, from, to, text, after, selectionStart, selectionEnd);
  clearMultiCursor(false);
  writeDocument(tab, after, selectionStart, selectionEnd);
  renderCaretLine(tab.text);
  scheduleRender(120, true, "document-change");
  scheduleSessionSave();
}

/** Copies `#editor` into the tab record; marks nothing dirty and renders nothing. */
export function commitEditorToTab(selectionStart?: number, selectionEnd?: number): void {
  const tab = getActiveTab();
  if (!tab) return;
  flushEditorMirror();
  const editor = editorTextArea();
  let start = selectionStart ?? editor.selectionStart;
  let end = selectionEnd ?? editor.selectionEnd;
  if (isInputLineFocused() && editingState.inputLineStart !== null) {
    ({ start, end } = getEditorSelection());
  }
  tab.text = editor.value;
  writeTabSelection(tab, start, end);
}

/** Renders line numbers and the whole document now, cancelling the scheduled render. */
export function renderWholeDocument(rebuildMinimap = true): void {
  cancelScheduledRender();
  const tab = getActiveTab();
  if (!tab) return;
  renderLineNumbers(tab.text);
  renderDocument(tab.text, rebuildMinimap);
  updateStatusBar(tab);
  if (!el("symbols-panel").hidden) renderSymbolsPanel();
}
