// Explorer, folder search and editing tools: the page surface.
//
// The folder tree, its workspace, its menu and the folder search, the status
// bar, the shortcut list, find and replace, symbols, snippets and
// suggestions live in their own modules below.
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
export {
  clearSearchMatches,
  closeReplacePanel,
  findOrReplaceNext,
  openFindPanel,
  openReplacePanel,
  replaceAll,
  replaceNext,
  updateReplaceButtonLabel,
} from "./find/find-panel";
export { getActiveSearchMatch, getSearchMatches } from "./find/search-state";
export { extractSymbols, jumpToSymbol, renderSymbolsPanel, toggleSymbolsPanel } from "./symbols/symbols-panel";
export { loadSnippets } from "./snippets/snippet-store";
export { deleteSnippet, editSnippet, renderSnippetList, saveSnippetForm, showSnippetList } from "./snippets/snippets-panel";
export {
  autoCloseTag,
  getSuggestNavigatedAt,
  handleSuggestionKey,
  hideSuggestions,
  isSuggestTrigger,
  positionSuggestPanel,
  scheduleSuggestions,
} from "./suggest/suggest-panel";
