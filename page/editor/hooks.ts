// What the editor asks of the subsystems above it (documents, explorer,
// language servers, Markdown). The editor imports none of them: each
// connects its answers here when the page starts. Until one does, the editor
// works alone: no subsystem has anything to add (no find matches, no
// suggestions, no diagnostics, no compare view, no new Markdown view).
//
// What the editor merely tells goes by one of three events: every edit of a
// tab (`onDocumentEdit`, told by the edit dispatch), every selection update
// (`onSelectionDispatch`) and every view update below (`onViewUpdate`). The
// dirty dot and the session follow edits, the status bar and the symbols
// panel follow edits and redraws, the session follows the selection and the
// scroll too, the Markdown preview follows an edit of the tab it shows and a
// tab shown. The find panel forgets its matches after an edit of their tab,
// an editing command that changed nothing and a tab shown (or the last one
// closed); the suggestion list opens or closes after a typed input, closes
// when the selection synchronisation follows a caret moved away, and follows
// a scroll.
import { ListenerList } from "./listener-list";
import type { SelectionRange, TextReplacement } from "./model/apply-edit";
import type { EditorTab } from "./tab-record";

/** One finding of a language server in a tab's text. */
export type EditorDiagnostic = {
  start: number;
  end: number;
  className: string;
  severity: number | null;
  message: string;
  source: string | null;
};

/**
 * What a view update of the active tab did: drew its rows again
 * ("redrawn"), restyled them ("restyled"), moved its selection or its rows
 * ("moved"), scrolled ("scrolled": the rows and the overlays on the caret
 * line have followed), or put a tab into the editor ("shown": its text and
 * selection are there, its rows may be drawn in the frames after; with no
 * tab, the tab shown closed and none is left).
 */
export type ViewUpdate = "redrawn" | "restyled" | "moved" | "scrolled" | "shown";

/** Told after a view update; `tab` is the tab shown, null when none is. */
export type ViewListener = (update: ViewUpdate, tab: EditorTab | null) => void;

const viewListeners = new ListenerList<Parameters<ViewListener>>();

/** Subscribes to every view update; answers the unsubscribe. */
export function onViewUpdate(listener: ViewListener): () => void {
  return viewListeners.add(listener);
}

/** The view tells what it did; `tab` is the active tab. */
export function tellViewUpdate(update: ViewUpdate, tab: EditorTab | null = null): void {
  viewListeners.tell(update, tab);
}

export const editorHooks = {
  /** The tab's findings, compared by identity to know a drawn view is stale. */
  getTabDiagnostics: (_tabId: string): readonly EditorDiagnostic[] | undefined => undefined,
  /** Rows of the start offsets of the tab's findings. */
  getDiagnosticLineNumbers: (_tab: EditorTab, _text: string): ReadonlySet<number> => new Set(),
  /**
   * The Markdown view of a tab being shown (whether its preview covers the
   * editor): a `.md` tab has one from the first time this is asked.
   */
  markdownViewOf: (tab: EditorTab): EditorTab["markdownView"] => tab.markdownView,
  /** The find panel's matches in the active tab's text as it stands, sorted by start. */
  getSearchMatches: (): readonly SelectionRange[] => [],
  /** The find panel's current match in the active tab's text as it stands, or null. */
  getActiveSearchMatch: (): SelectionRange | null => null,
  /** True while the compare view covers the editor: no tab view is kept then. */
  isCompareViewOpen: (): boolean => false,
  /**
   * The closing tag that "/" typed at the caret of the tab completes: the
   * text that replaces [start, caret), or null when "/" is typed as it is.
   */
  closingTagAt: (_tab: EditorTab, _caret: number): TextReplacement | null => null,
};

export type EditorHooks = typeof editorHooks;

/** A subsystem connects what it answers and listens to; the rest stays as it was. */
export function connectEditorHooks(hooks: Partial<EditorHooks>): void {
  Object.assign(editorHooks, hooks);
}
