// Undo and redo of the active tab, bound to the text area. The web view's
// own history is never used: its "historyUndo" and "historyRedo" inputs are
// prevented and replayed from these stacks.
import { clearSearchMatches } from "../pending";
import { getActiveTab } from "../tabs";
import { documentText } from "./mirror";
import { setDocumentText } from "./document";
import { getEditorSelection } from "./selection";
import { undoHistory } from "../model/history";
import type { EditDelta, EditSnapshot } from "./undo-history";

export function captureEditSnapshot(): EditSnapshot {
  const { start, end } = getEditorSelection();
  return { beforeText: documentText(), beforeStart: start, beforeEnd: end };
}

/** Records one entry for the active tab (nothing without one). */
export function pushUndoEntry(
  beforeText: string,
  beforeStart: number,
  beforeEnd: number,
  afterText: string,
  afterStart: number,
  afterEnd: number,
  delta?: EditDelta | null,
): void {
  const tab = getActiveTab();
  if (!tab) return;
  undoHistory.record(tab.id, beforeText, beforeStart, beforeEnd, afterText, afterStart, afterEnd, delta);
}

export function recordUndoFromSnapshot(
  snapshot: EditSnapshot,
  afterText: string,
  afterStart: number,
  afterEnd: number,
  delta?: EditDelta | null,
): void {
  pushUndoEntry(snapshot.beforeText, snapshot.beforeStart, snapshot.beforeEnd, afterText, afterStart, afterEnd, delta);
}

export function undoLastEdit(): boolean {
  const tab = getActiveTab();
  if (!tab) return false;
  const replay = undoHistory.takeUndo(tab.id, documentText());
  if (!replay) return false;
  clearSearchMatches(false);
  setDocumentText(replay.text, replay.entry.beforeStart, replay.entry.beforeEnd);
  return true;
}

export function redoLastEdit(): boolean {
  const tab = getActiveTab();
  if (!tab) return false;
  const replay = undoHistory.takeRedo(tab.id, documentText());
  if (!replay) return false;
  clearSearchMatches(false);
  setDocumentText(replay.text, replay.entry.afterStart, replay.entry.afterEnd);
  return true;
}

/** Forgets the histories of tabs that left the window. */
export function forgetUndoHistory(tabIds: Iterable<string>): void {
  undoHistory.discard(tabIds);
}
