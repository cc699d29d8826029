// The documents follow every edit of every tab: its dirty dot, and the
// session save that keeps unsaved work.
import { onDocumentEdit } from "../editor/model/dispatch";
import { scheduleSessionSave } from "./session-save";
import { updateDirtyDot } from "./tab-face";

export function followEditsInDocuments(): () => void {
  return onDocumentEdit((tab) => {
    updateDirtyDot(tab);
    scheduleSessionSave();
  });
}
