// State of the editing core, one of each per window. Written only by the
// editing modules (and the mouse selection, which says when it runs); the
// renderer reads the composition fields.
import type { SelectionRange } from "../model/apply-edit";
import type { EditSnapshot } from "../model/undo-history";

/** A composition that began with two or more carets. */
export interface MultiCompositionState extends EditSnapshot {
  ranges: SelectionRange[];
}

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
  /** Taken at `compositionstart`, consumed at `compositionend`. */
  compositionSnapshot: null as EditSnapshot | null,
  /** The same snapshot while a composition runs in `#editor`. */
  editorCompositionSnapshot: null as EditSnapshot | null,
  /** In wrap mode, the document text when a composition in `#editor` began. */
  wrapCompositionBaseText: null as string | null,
  multiCompositionState: null as MultiCompositionState | null,
  /** The composed text of the composition running in `#editor`, as its inputs and updates left it. */
  compositionText: "",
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
  editingState.compositionSnapshot = null;
  editingState.editorCompositionSnapshot = null;
  editingState.wrapCompositionBaseText = null;
  editingState.multiCompositionState = null;
  editingState.compositionText = "";
  // #editor is given the next tab's text.
  editingState.editorValueStale = false;
}

/** The text before the running composition in `#editor`, or null. */
export function getCompositionBaseText(): string | null {
  return editingState.wrapCompositionBaseText ?? editingState.editorCompositionSnapshot?.beforeText ?? null;
}
