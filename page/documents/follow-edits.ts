// The documents follow every edit of every tab (its dirty dot, and the
// session save that keeps unsaved work) and every move of the active tab's
// selection or scroll (the session keeps them too).
import { onDocumentEdit, onViewUpdate, type EditorTab } from "../editor";
import { inNextFrame } from "../ui";
import { noteTextEdit } from "./session-edits";
import { scheduleSessionSave } from "./session-save";
import { updateDirtyDot } from "./tab-face";

export function followEditsInDocuments(): () => void {
  // The dots turn in the frame after the edit's, with the status bar: the
  // tab strip is far from most rows, and written in the key's own frame the
  // box the web view repaints took in the row, the strip and the rows between.
  const dotTabs = new Set<EditorTab>();
  const dots = inNextFrame(() => {
    for (const tab of dotTabs) updateDirtyDot(tab);
    dotTabs.clear();
  });
  const stopEdits = onDocumentEdit((tab, delta) => {
    const change = delta.change;
    if (change) noteTextEdit(tab.id, change.beforeStart, change.beforeEnd, delta.before.text.length, delta.after.text);
    dotTabs.add(tab);
    dots.request();
    scheduleSessionSave();
  });
  const stopMoves = onViewUpdate((update) => {
    if (update === "moved" || update === "scrolled") scheduleSessionSave();
  });
  return () => {
    stopEdits();
    stopMoves();
    dots.cancel();
    dotTabs.clear();
  };
}
