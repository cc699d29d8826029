// Explorer, folder search and editing tools: the page surface.
//
// The folder tree, its workspace, its menu and the folder search, the status
// bar and the shortcut list live in their own modules below. Everything
// marked "not built yet" is a placeholder that does nothing until the
// editing tools replace it.
import type { SelectionRange } from "../editor/editing/selection";
import type { Snippet } from "./state";

export { formatShortcutKeys, getPrimaryKeyName, renderShortcutList, shortcutTable } from "./shortcut-list";
export {
  followEditsInStatusBar,
  getDocumentCountText,
  refreshStatusBar,
  renderSyntaxErrorCount,
  updateDocumentButtons,
  updateStatusBar,
  updateSyntaxCheckButton,
} from "./status-bar";
export { formatStatusText, statusTexts } from "./status-texts";
export { explorerState, sidebarState, type Snippet } from "./state";
export { getFolderName, getParentPath, type FolderEntry } from "./folder-paths";
export { applySidebarLayout, saveWorkspaceState } from "./workspace-layout";
export { chooseWorkspaceFolder, closeWorkspaceFolder, openWorkspaceFolder, restoreWorkspace } from "./workspace";
export { markActiveFileInTree, renderFolderTree } from "./folder-tree";
export { refreshFolderTree, reloadFolderTree } from "./tree-reload";
export { searchFolderDebounced, searchFolderNow } from "./folder-search";
export { applyFolderContextMenuTexts, hideFolderContextMenu, runFolderAction, showFolderContextMenu } from "./folder-menu";
export { resolvePathEntry } from "./path-entry";
export { applyIgnoredFoldersToggle } from "./ignored-toggle";

/** Not built yet: no snippets are read from `editor.snippets`. */
export function loadSnippets(): Snippet[] {
  return [];
}

/** Not built yet. */
export function toggleSymbolsPanel(): void {}
/** Not built yet. */
export function openFindPanel(): void {}
/** Not built yet. */
export function openReplacePanel(): void {}
/** Not built yet. */
export function closeReplacePanel(): void {}
/** Not built yet. */
export function showSnippetList(): void {}
/** Not built yet. */
export function updateReplaceButtonLabel(): void {}
/** Not built yet. */
export function renderSnippetList(): void {}
/** Not built yet. */
export function renderSymbolsPanel(): void {}

/** Not built yet. */
export function editSnippet(_id: string | null = null): void {}
/** Not built yet. */
export function saveSnippetForm(): void {}
/** Not built yet. */
export function deleteSnippet(): void {}
/** Not built yet. */
export function findOrReplaceNext(): void {}
/** Not built yet. */
export function replaceNext(): void {}
/** Not built yet. */
export function replaceAll(): void {}

// The find panel and the suggestion list, as the editor asks for them.
/** Not built yet: the find panel forgets its matches. */
export function clearSearchMatches(_refresh = true): void {}
/** Not built yet: the find panel's matches, sorted by start; none until it exists. */
export function getSearchMatches(): readonly SelectionRange[] {
  return [];
}
/** Not built yet: the find panel's current match. */
export function getActiveSearchMatch(): SelectionRange | null {
  return null;
}
/** Not built yet: hides the suggestion list. */
export function hideSuggestions(): void {}
/** Not built yet: computes and shows suggestions after 0 ms. */
export function scheduleSuggestions(): void {}
/** Not built yet: whether an input event should open suggestions. */
export function isSuggestTrigger(_event: InputEvent): boolean {
  return false;
}
/** Not built yet: keys taken by an open suggestion list; true when it took this one. */
export function handleSuggestionKey(_event: KeyboardEvent): boolean {
  return false;
}
/** Not built yet: completes a closing tag after "/"; true when it did. */
export function autoCloseTag(): boolean {
  return false;
}
/** Not built yet: page-clock time of the last suggestion request or list move (`suggestNavigatedAt`). */
export function getSuggestNavigatedAt(): number {
  return 0;
}
/** Not built yet: places the suggestion list at the caret. */
export function positionSuggestPanel(_selection: SelectionRange): void {}
