// Composition (IME input) in both text areas. While it runs the document
// follows the composed text but nothing is recorded or drawn in the
// highlight layer; at its end the whole composition becomes one undo entry.
import { scheduleSessionSave } from "../../documents";
import {
  applyMultiCaretEdit,
  cancelDeferredLineRender,
  cancelScheduledRender,
  dropDiagnostics,
  getSortedMultiCursorRanges,
  multiCursorRanges,
  renderChangedLines,
  renderLineCountChange,
  renderLinesAtOffsets,
  renderWrappedEditLine,
  restoreEditorFocus,
  scheduleCaretLineRender,
  scheduleRender,
  showMultiCompositionPreview,
  snapshotUnmatchedRows,
  updateDirtyDot,
  updateLineNumberMarks,
  updateStatusBar,
} from "../pending";
import { getActiveTab } from "../tabs";
import { computeEditDelta, getLineNumberAt, getLineRangeAt, lineCountChange, type TextChange } from "../text";
import { editorTextArea, inputLineEditor, setComposing } from "./dom";
import { hideInputLineEditor, releaseInputLine, showInputLineText, syncInputLineEditor } from "./input-line";
import { setDocumentSelection, syncInputLineSelection, writeTabSelection } from "./selection";
import { updateScanCacheForEdit } from "./scan-update";
import { isWrapMode } from "./settings-access";
import { editingState } from "./state";
import { captureEditSnapshot, recordUndoFromSnapshot } from "./undo";
import { toEditDelta, type EditSnapshot } from "./undo-history";

function compositionChange(snapshot: EditSnapshot | null, text: string): TextChange | null {
  if (!snapshot) return null;
  return computeEditDelta(snapshot.beforeText, text, snapshot.beforeStart, snapshot.beforeEnd, "insertCompositionText");
}

/** Draws the rows a finished composition changed; a composed line break re-lays the rows. */
function renderComposedRows(before: string, text: string, change: TextChange | null): void {
  if (change && lineCountChange(change) !== 0) {
    releaseInputLine(before);
    if (!renderLineCountChange(before, text)) scheduleRender(40, true, "document-change");
    return;
  }
  const unmatched = snapshotUnmatchedRows(before, text, change);
  const rows = updateScanCacheForEdit(before, text, change);
  renderChangedLines(text, rows, unmatched);
}

function startComposition(): EditSnapshot {
  const snapshot = captureEditSnapshot();
  editingState.compositionSnapshot = snapshot;
  editingState.pendingEditSnapshot = null;
  cancelDeferredLineRender();
  return snapshot;
}

// The input line ------------------------------------------------------------------

export function handleInputLineCompositionStart(): void {
  setComposing(inputLineEditor(), true);
  setComposing(editorTextArea(), true);
  startComposition();
  cancelScheduledRender();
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
  renderComposedRows(snapshot?.beforeText ?? "", tab.text, change);
  if (snapshot) {
    const delta = change ? toEditDelta(change, snapshot.beforeText.length, tab.text.length) : null;
    recordUndoFromSnapshot(snapshot, tab.text, selection.start, selection.end, delta);
  }
  syncInputLineEditor(tab.text, selection.start, selection.end);
  scheduleCaretLineRender(tab, 0);
  scheduleSessionSave();
}

// #editor -------------------------------------------------------------------------

export function handleEditorCompositionStart(): void {
  const editor = editorTextArea();
  setComposing(editor, true);
  const snapshot = startComposition();
  const text = snapshot.beforeText;
  editingState.multiCompositionState =
    multiCursorRanges.length >= 2 ? { ...snapshot, ranges: getSortedMultiCursorRanges(text.length) } : null;
  editingState.multiCompositionText = "";
  editingState.editorCompositionSnapshot = snapshot;
  editingState.wrapCompositionBaseText = isWrapMode() ? text : null;
  const line = getLineRangeAt(text, snapshot.beforeEnd);
  const compositionLine = {
    lineStart: line.start,
    row: getLineNumberAt(text, line.start),
    before: text.slice(line.start, Math.max(line.start, snapshot.beforeStart)),
    after: text.slice(snapshot.beforeEnd, line.end),
  };
  editingState.compositionLine = compositionLine;
  if (isWrapMode()) hideInputLineEditor();
  else showInputLineText(compositionLine.before + compositionLine.after, compositionLine.lineStart, compositionLine.row);
  cancelScheduledRender();
}

export function handleEditorCompositionUpdate(event: CompositionEvent): void {
  cancelDeferredLineRender();
  const composed = event.data ?? "";
  const multi = editingState.multiCompositionState;
  if (multi) {
    editingState.multiCompositionText = composed;
    showMultiCompositionPreview(multi, composed);
    return;
  }
  const snapshot = editingState.editorCompositionSnapshot;
  const line = editingState.compositionLine;
  if (!snapshot) return;
  const editor = editorTextArea();
  if (isWrapMode()) {
    const text = snapshot.beforeText;
    renderWrappedEditLine(text.slice(0, snapshot.beforeStart) + composed + text.slice(snapshot.beforeEnd), snapshot.beforeStart + composed.length);
    return;
  }
  if (composed === "" && editor.value !== snapshot.beforeText) {
    syncInputLineEditor(editor.value);
    return;
  }
  if (line) showInputLineText(line.before + composed + line.after, line.lineStart, line.row);
}

function endCompositionState(): void {
  editingState.compositionSnapshot = null;
  editingState.editorCompositionSnapshot = null;
  editingState.wrapCompositionBaseText = null;
  editingState.compositionLine = null;
}

export function handleEditorCompositionEnd(event: CompositionEvent): void {
  const editor = editorTextArea();
  setComposing(editor, false);
  queueMicrotask(restoreEditorFocus);
  const tab = getActiveTab();
  if (!tab) return;
  const snapshot = editingState.compositionSnapshot;
  const change = compositionChange(snapshot, editor.value);
  const multi = editingState.multiCompositionState;
  editingState.multiCompositionState = null;
  editingState.multiCompositionText = "";

  if (multi) {
    const committed = change?.insertedText || event.data || "";
    endCompositionState();
    // The web view's own composition is discarded; the edit goes to every caret.
    editor.value = multi.beforeText;
    tab.text = multi.beforeText;
    multiCursorRanges.splice(0, multiCursorRanges.length, ...multi.ranges);
    const primary = multi.ranges.at(-1);
    if (primary) setDocumentSelection(primary.start, primary.end);
    if (committed) {
      applyMultiCaretEdit(committed, "insertCompositionText");
    } else {
      renderLinesAtOffsets(tab.text, multi.ranges.map((range) => range.end));
      updateLineNumberMarks(tab.text);
      hideInputLineEditor();
    }
    return;
  }

  const before = snapshot?.beforeText ?? "";
  tab.text = editor.value;
  writeTabSelection(tab, editor.selectionStart, editor.selectionEnd);
  dropDiagnostics(tab);
  updateDirtyDot(tab);
  if (snapshot) {
    const delta = change ? toEditDelta(change, before.length, tab.text.length) : null;
    recordUndoFromSnapshot(snapshot, tab.text, tab.selectionStart, tab.selectionEnd, delta);
  }
  editingState.compositionSnapshot = null;
  if (isWrapMode()) renderWrappedEditLine(tab.text);
  endCompositionState();
  renderComposedRows(before, tab.text, change);
  updateStatusBar(tab);
  syncInputLineEditor(tab.text);
  scheduleCaretLineRender(tab, 0);
  scheduleSessionSave();
}
