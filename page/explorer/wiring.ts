// What the editor tells the explorer (the status bar follows the text and
// the caret) and asks of it (find matches, suggestions).
import { connectDocumentsToPage } from "../documents/page-hooks";
import { connectEditorHooks } from "../editor/hooks";
import {
  autoCloseTag,
  clearSearchMatches,
  getActiveSearchMatch,
  getSearchMatches,
  getSuggestNavigatedAt,
  handleSuggestionKey,
  hideSuggestions,
  isSuggestTrigger,
  positionSuggestPanel,
  renderSymbolsPanel,
  scheduleSuggestions,
} from "./index";
import { hideFolderContextMenu } from "./folder-menu";
import { markActiveFileInTree } from "./folder-tree";
import { refreshStatusBar, updateStatusBar } from "./status-bar";
import { openWorkspaceFolder } from "./workspace";
import { followEditsInSymbolsPanel } from "./symbols/symbols-panel";

/**
 * What the documents tell the explorer: the status bar and the tree's mark
 * follow the tabs, the find panel and the folder menu close, a dropped
 * folder becomes the workspace.
 */
export function connectExplorerToDocuments(): void {
  connectDocumentsToPage({
    refreshStatusBar,
    updateStatusBar,
    clearSearchMatches,
    hideFolderContextMenu,
    markActiveFileInTree,
    openWorkspaceFolder,
  });
}

export function connectExplorerToEditor(): void {
  followEditsInSymbolsPanel();
  connectEditorHooks({
    updateStatusBar,
    renderSymbolsPanel,
    clearSearchMatches,
    getSearchMatches,
    getActiveSearchMatch,
    hideSuggestions,
    scheduleSuggestions,
    isSuggestTrigger,
    handleSuggestionKey,
    autoCloseTag,
    getSuggestNavigatedAt,
    positionSuggestPanel,
  });
}
