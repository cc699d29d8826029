// Find and replace, symbols, snippets, suggestions and the shortcut list:
// the tool panels beside the editor, and their page surface.
export { renderShortcutList } from "./shortcut-list";
export { toolsState } from "./state";
export {
  clearSearchMatches,
  closeReplacePanel,
  findOrReplaceNext,
  followEditsInFindPanel,
  openFindPanel,
  openReplacePanel,
  replaceAll,
  replaceNext,
  updateReplaceButtonLabel,
} from "./find/find-panel";
export { getActiveSearchMatch, getSearchMatches } from "./find/search-state";
export { followEditsInSymbolsPanel, renderSymbolsPanel, toggleSymbolsPanel } from "./symbols/symbols-panel";
export { loadSnippets } from "./snippets/snippet-store";
export { deleteSnippet, editSnippet, renderSnippetList, saveSnippetForm, showSnippetList } from "./snippets/snippets-panel";
export { closingTagAt, followEditorInSuggestions, hideSuggestions } from "./suggest/suggest-panel";
export { connectToolsToPage } from "./page-hooks";
