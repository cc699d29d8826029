// The documents follow every edit of every tab (its dirty dot, and the
// session save that keeps unsaved work) and every move of the active tab's
// selection or scroll (the session keeps them too).
import { onDocumentEdit, onViewUpdate } from "../editor";
import { noteTextEdit } from "./session-edits";
import { scheduleSessionSave } from "./session-save";
import { updateDirtyDot } from "./tab-face";

export function followEditsInDocuments(): () => void {
  const stopEdits = onDocumentEdit((tab, delta) => {
    const change = delta.change;
    if (change) noteTextEdit(tab, change.beforeStart, change.beforeEnd, delta.before.buffer.length, delta.after.buffer);
    updateDirtyDot(tab);
    scheduleSessionSave();
  });
  const stopMoves = onViewUpdate((update) => {
    if (update === "moved" || update === "scrolled") scheduleSessionSave();
  });
  return () => {
    stopEdits();
    stopMoves();
  };
}
