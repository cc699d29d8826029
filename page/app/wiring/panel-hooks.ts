// What the documents and the editor tell the explorer, the tool panels and
// the status bar (the status bar follows the text and the caret) and ask of
// them (find matches, suggestions).
import { connectDocumentsToPage } from "../../documents";
import { connectEditorHooks } from "../../editor";
import {
  autoCloseTag,
  clearSearchMatches,
  followEditsInSymbolsPanel,
  getActiveSearchMatch,
  getSearchMatches,
  getSuggestNavigatedAt,
  handleSuggestionKey,
  hideSuggestions,
  isSuggestTrigger,
  positionSuggestPanel,
  scheduleSuggestions,
} from "../../tools";
import { hideFolderContextMenu, markActiveFileInTree, openWorkspaceFolder } from "../../explorer";
import { refreshStatusBar, updateStatusBar } from "../../status";

/**
 * What the documents tell the panels: the status bar and the tree's mark
 * follow the tabs, the find panel and the folder menu close, a dropped
 * folder becomes the workspace.
 */
export function connectPanelsToDocuments(): void {
  connectDocumentsToPage({
    refreshStatusBar,
    updateStatusBar,
    clearSearchMatches,
    hideFolderContextMenu,
    markActiveFileInTree,
    openWorkspaceFolder,
  });
}

export function connectPanelsToEditor(): void {
  followEditsInSymbolsPanel();
  connectEditorHooks({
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
