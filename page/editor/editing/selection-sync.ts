// The selection synchronisation: after every selection change the active
// tab takes the document selection and the input line is laid over its
// line, at most once per animation frame. Its selection updates ask the
// view for "sync" (or "hide" while find highlights a match): what follows
// a caret moved by the user (the suggestion list closing) subscribes to them.
import { el } from "../../ui";
import { editorTextArea, isEditorComposing } from "../dom";
import { isInputLineFocused } from "../focus";
import { flushEditorMirror } from "./mirror";
import { getEditorSelection, showTabSelection, syncInputLineSelection, writeTabSelection } from "./selection";
import { editingState } from "./state";
import { editorState, getActiveTab } from "../state";

const navigationKeys = new Set(["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Home", "End", "PageUp", "PageDown"]);

export function isNavigationKey(event: KeyboardEvent): boolean {
  if (navigationKeys.has(event.key)) return true;
  return event.key.toLowerCase() === "a" && (event.ctrlKey || event.metaKey) && !event.altKey;
}

function searchHighlightShown(): boolean {
  return !el("replace-panel").hidden && editorTextArea().dataset.searchHighlightActive === "true";
}

/** Lets the synchronisation place the input line again after find highlighted a match. */
export function clearSearchHighlightFlag(): void {
  if (searchHighlightShown()) delete editorTextArea().dataset.searchHighlightActive;
}

export function syncSelectionFromEditor(): void {
  const tab = getActiveTab();
  if (tab?.markdownView?.preview || editorState.tabSwitchInProgress || editingState.mouseSelectionActive) return;
  if (searchHighlightShown()) {
    // The input line stays off the match find highlighted in #editor.
    if (tab) showTabSelection(tab, "hide");
    return;
  }
  if (!tab) return;
  const selection = (isInputLineFocused() ? syncInputLineSelection() : null) ?? getEditorSelection();
  writeTabSelection(tab, selection.start, selection.end);
  // The selected text's occurrences are found in #editor.
  if (selection.start !== selection.end) flushEditorMirror();
  if (isEditorComposing()) return;
  showTabSelection(tab, "sync");
}

let selectionSyncFrame: number | null = null;

export function scheduleSelectionSync(): void {
  cancelScheduledSelectionSync();
  selectionSyncFrame = requestAnimationFrame(() => {
    selectionSyncFrame = null;
    syncSelectionFromEditor();
  });
}

/** Drops a pending synchronisation (a tab switch or a press owns the selection). */
export function cancelScheduledSelectionSync(): void {
  if (selectionSyncFrame !== null) cancelAnimationFrame(selectionSyncFrame);
  selectionSyncFrame = null;
}
