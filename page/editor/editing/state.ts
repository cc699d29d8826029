// State of the editing core, one of each per window. Written only by the
// editing modules (and the mouse selection, which says when it runs). A
// running composition is the editor's state (the tab's model), not this.
import type { SelectionRange } from "../model/apply-edit";
import { existingModelOf, type Composition } from "../model/editor-model";
import type { EditSnapshot } from "../model/undo-history";
import type { EditorTab } from "../tab-record";

export const editingState = {
  /**
   * Document offset where the input line's text starts; null while it is
   * not placed. That is its line's start, but for a very long line, of
   * which the input line holds a window of columns around the caret.
   */
  inputLineStart: null as number | null,
  /** Of a window, the document offset where the input line's text ended as it was placed or last edited; null when it holds its whole line. */
  inputLineEnd: null as number | null,
  /** The px on the cell grid before the input line's window (0 when it holds its whole line). */
  inputLineShift: 0,
  /** 1-based row of that line, kept while the input line stays on it. */
  inputLineRow: null as number | null,
  /** The document selection last placed into or read out of the input line. */
  inputLineSelection: null as SelectionRange | null,
  /** Taken in `beforeinput` for an input that the web view performs. */
  pendingEditSnapshot: null as EditSnapshot | null,
  /**
   * `#editor` still holds the text from before the input line's latest edits
   * (see mirror.ts); the active tab's text is the document.
   */
  editorValueStale: false,
  /** The text area on which Enter was last pressed, until its input or the next task turn. */
  lineBreakKeyTarget: null as HTMLTextAreaElement | null,
  /** A mouse selection drag runs: it owns the selection until its release. */
  mouseSelectionActive: false,
};

/** The input line is 4 px left of the text start and 2 x 4 px wider. */
export const inputLineInset = 4;

/** Drops the snapshots of a tab that leaves the editor. */
export function resetEditingSnapshots(): void {
  editingState.pendingEditSnapshot = null;
  // #editor is given the next tab's text.
  editingState.editorValueStale = false;
}

/** The composition running in the tab (over its primary selection or at its carets), as the selection dispatch keeps it; null without one. */
export function runningComposition(tab: EditorTab | null): Composition | null {
  return (tab && existingModelOf(tab)?.composition) ?? null;
}
