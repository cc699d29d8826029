// The find-and-replace panel of the active tab: find (Primary+F) and replace
// (Primary+H), one match at a time or all at once (over frames, see
// replace-all-job.ts). Every replacement goes through the editor's one edit
// path, so each is one undo step. The matches go after every edit of their
// tab, after an editing command that changed nothing, and when a tab is
// shown (see `followEditsInFindPanel`).
import {
  applyTextEdit,
  type EditorTab,
  flushEditorMirror,
  getActiveTab,
  getEditorSelection,
  onDocumentEdit,
  onSelectionDispatch,
  onViewUpdate,
  refreshTransientDecorations,
  revealRange,
  setDocumentSelection,
} from "../../editor";
import { el, setText, uiText } from "../../ui";
import { toolsState } from "../state";
import { findAllMatches, pickMatchFrom, type SearchMatch } from "./find-matches";
import { startReplaceAll } from "./replace-all-job";
import { forgetSearchResults, getActiveSearchMatch, hasSearchResults, searchState, setSearchResults } from "./search-state";

const editor = (): HTMLTextAreaElement => el<HTMLTextAreaElement>("editor");
const findField = (): HTMLInputElement => el<HTMLInputElement>("replace-find");
const replaceField = (): HTMLInputElement => el<HTMLInputElement>("replace-with");

function setHighlightActive(active: boolean): void {
  if (active) editor().dataset.searchHighlightActive = "true";
  else delete editor().dataset.searchHighlightActive;
}

export function updateReplaceButtonLabel(): void {
  const current = getActiveSearchMatch() !== null && searchState.lastFindText === findField().value;
  const key = toolsState.replacePanelMode === "replace" && current ? "replaceNext" : "replaceSearch";
  setText(el("replace-next"), uiText(key));
}

export function clearSearchMatches(rerender = true): void {
  setHighlightActive(false);
  if (!hasSearchResults()) {
    updateReplaceButtonLabel();
    return;
  }
  forgetSearchResults();
  updateReplaceButtonLabel();
  if (rerender) refreshTransientDecorations(getActiveTab()?.text ?? "");
}

/**
 * The panel lets go of its matches and of the highlight of `#editor`'s
 * selection after every edit of the active tab (the view has drawn it
 * without them already: they answer only for the text they were found in),
 * when an editing command changes nothing (they are taken off the rows; a
 * caret it moves then is drawn without them), and when a tab is shown. An
 * edit that left the text as it was drew them still: they are taken off the
 * rows then too.
 */
export function followEditsInFindPanel(): () => void {
  const stopEdits = onDocumentEdit((_tab, delta, notice) => {
    if (!notice.active) return;
    const drawn = hasSearchResults() && delta.before.text === delta.after.text;
    clearSearchMatches(drawn);
  });
  const stopCommands = onSelectionDispatch((tab, update) => {
    if (update.editWithoutChange && tab !== null && tab === getActiveTab()) clearSearchMatches();
  });
  const stopViews = onViewUpdate((update) => {
    if (update === "shown") clearSearchMatches(false);
  });
  return () => {
    stopEdits();
    stopCommands();
    stopViews();
  };
}

function setReplacePanelMode(mode: "find" | "replace"): void {
  if (mode !== toolsState.replacePanelMode) {
    clearSearchMatches();
    if (mode === "find") replaceField().value = "";
  }
  toolsState.replacePanelMode = mode;
  el("replace-panel").dataset.mode = mode;
  el("replace-title").textContent = uiText(mode === "find" ? "findTitle" : "replaceTitle");
  updateReplaceButtonLabel();
}

function showReplacePanel(mode: "find" | "replace"): void {
  const tab = getActiveTab();
  if (!tab) return;
  setReplacePanelMode(mode);
  const { start, end } = getEditorSelection();
  const selected = tab.text.slice(Math.min(start, end), Math.max(start, end));
  if (selected !== "" && !selected.includes("\n")) findField().value = selected;
  el("replace-panel").hidden = false;
  findField().focus();
  findField().select();
}

export function openFindPanel(): void {
  showReplacePanel("find");
}

export function openReplacePanel(): void {
  showReplacePanel("replace");
}

export function closeReplacePanel(): void {
  const panel = el("replace-panel");
  const wasShown = !panel.hidden;
  panel.hidden = true;
  clearSearchMatches();
  if (wasShown && getActiveTab()) editor().focus({ preventScroll: true });
}

/** An empty find field is reported; answers whether there is a find text. */
function requireFindText(): boolean {
  if (findField().value !== "") return true;
  window.alert(uiText("noFindText"));
  findField().focus();
  return false;
}

/** Selects the match in `#editor` and the tab (or puts the caret at its end) and scrolls it into view. */
function showMatch(tab: EditorTab, match: SearchMatch, select: boolean, focusEditor: boolean): void {
  setHighlightActive(true);
  flushEditorMirror();
  if (focusEditor) editor().focus({ preventScroll: true });
  if (select) setDocumentSelection(match.start, match.end);
  else setDocumentSelection(match.end, match.end);
  revealRange(tab.text, match);
}

function findNextMatch(focusEditor = true): void {
  if (!requireFindText()) return;
  const tab = getActiveTab();
  if (!tab) return;
  const needle = findField().value;
  const matches = findAllMatches(tab.text, needle);
  const match = pickMatchFrom(matches, getEditorSelection().end);
  setSearchResults(tab, needle, matches, match);
  if (match) showMatch(tab, match, focusEditor, focusEditor);
  else setHighlightActive(false);
  updateReplaceButtonLabel();
  refreshTransientDecorations(tab.text);
}

export function findOrReplaceNext(): void {
  if (toolsState.replacePanelMode === "replace") {
    replaceNext();
    return;
  }
  findNextMatch(false);
  findField().focus({ preventScroll: true });
}

/** The current match, when it was found in this tab and its text there is still the find text. */
function currentMatch(tab: EditorTab, needle: string): SearchMatch | null {
  const match = getActiveSearchMatch();
  if (!match || searchState.lastFindText !== needle || searchState.tabId !== tab.id) return null;
  return tab.text.slice(match.start, match.end) === needle ? match : null;
}

export function replaceNext(): void {
  if (!requireFindText()) return;
  const tab = getActiveTab();
  if (!tab) return;
  const needle = findField().value;
  const match = currentMatch(tab, needle);
  if (!match) {
    // The first press only finds and selects; a stale match is searched again.
    findNextMatch(true);
    return;
  }
  const replacement = replaceField().value;
  const caret = match.start + replacement.length;
  applyTextEdit(match.start, match.end, replacement, caret, caret);
  const matches = findAllMatches(tab.text, needle);
  const next = pickMatchFrom(matches, caret);
  setSearchResults(tab, needle, matches, next);
  if (next) showMatch(tab, next, true, true);
  else setHighlightActive(false);
  updateReplaceButtonLabel();
  // The view drew the edit; the rows that carried or now carry matches take the new ones.
  refreshTransientDecorations(tab.text);
}

export function replaceAll(): void {
  if (!requireFindText()) return;
  const tab = getActiveTab();
  if (!tab) return;
  startReplaceAll(findField().value, replaceField().value, () => clearSearchMatches(false));
}
