// What the editor tells the explorer (the status bar follows the text and
// the caret) and asks of it (find matches, suggestions).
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
import { updateStatusBar } from "./status-bar";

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
