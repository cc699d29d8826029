// The window's undo history: one per window, written by the edit dispatch
// and replayed by undo and redo.
import { UndoHistory } from "./undo-history";

export const undoHistory = new UndoHistory();
