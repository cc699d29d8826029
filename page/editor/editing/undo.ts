// Undo and redo of the active tab, bound to the text area. The web view's
// own history is never used: its "historyUndo" and "historyRedo" inputs are
// prevented and replayed from the window's history through the edit dispatch.
import { undoHistory } from "../model/history";
import { bufferOf } from "../model/editor-model";
import { replayDocumentEdit } from "./document";
import { documentText } from "./mirror";
import { getEditorSelection } from "./selection";
import type { EditSnapshot } from "../model/undo-history";
import { getActiveTab } from "../state";

export function captureEditSnapshot(): EditSnapshot {
  const { start, end } = getEditorSelection();
  const tab = getActiveTab();
  return { beforeText: documentText(), beforeBuffer: tab ? bufferOf(tab) : null, beforeStart: start, beforeEnd: end };
}

export function undoLastEdit(): boolean {
  const tab = getActiveTab();
  if (!tab) return false;
  const replay = undoHistory.takeUndo(tab.id, documentText());
  if (!replay) return false;
  const { delta, beforeStart, beforeEnd } = replay.entry;
  replayDocumentEdit({ start: delta.start, end: delta.start + delta.insertedText.length, text: delta.removedText }, beforeStart, beforeEnd, "undo");
  return true;
}

export function redoLastEdit(): boolean {
  const tab = getActiveTab();
  if (!tab) return false;
  const replay = undoHistory.takeRedo(tab.id, documentText());
  if (!replay) return false;
  const { delta, afterStart, afterEnd } = replay.entry;
  replayDocumentEdit({ start: delta.start, end: delta.start + delta.removedText.length, text: delta.insertedText }, afterStart, afterEnd, "redo");
  return true;
}

/** Forgets the histories of tabs that left the window. */
export function forgetUndoHistory(tabIds: Iterable<string>): void {
  undoHistory.discard(tabIds);
}
