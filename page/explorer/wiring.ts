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
  hideFolderContextMenu,
  hideSuggestions,
  isSuggestTrigger,
  positionSuggestPanel,
  renderSymbolsPanel,
  scheduleSuggestions,
} from "./index";
import { refreshStatusBar, updateStatusBar } from "./status-bar";

/** What the documents tell the explorer: the status bar follows the tabs, the find panel and the folder menu close. */
export function connectExplorerToDocuments(): void {
  connectDocumentsToPage({ refreshStatusBar, updateStatusBar, clearSearchMatches, hideFolderContextMenu });
}

export function connectExplorerToEditor(): void {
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
