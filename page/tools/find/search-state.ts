// The find panel's matches in the active tab, as the renderer reads them.
// They belong to the tab they were found in: for any other tab there are
// none, so a stale match can never be drawn or replaced elsewhere.
import { editorState } from "../../editor";
import type { SearchMatch } from "./find-matches";

export const searchState = {
  /** The find text the matches were computed for; "" when there are none. */
  lastFindText: "",
  /** Every occurrence in the tab's text, in document order. */
  searchMatches: [] as SearchMatch[],
  /** The current match (one of `searchMatches`), or null. */
  activeSearchMatch: null as SearchMatch | null,
  /** The tab the matches were found in. */
  tabId: null as string | null,
};

function belongsToActiveTab(): boolean {
  return searchState.tabId !== null && searchState.tabId === editorState.activeTabId;
}

export function getSearchMatches(): readonly SearchMatch[] {
  return belongsToActiveTab() ? searchState.searchMatches : [];
}

export function getActiveSearchMatch(): SearchMatch | null {
  return belongsToActiveTab() ? searchState.activeSearchMatch : null;
}

export function hasSearchResults(): boolean {
  return searchState.lastFindText !== "" || searchState.searchMatches.length > 0 || searchState.activeSearchMatch !== null;
}

export function setSearchResults(tabId: string, findText: string, matches: SearchMatch[], active: SearchMatch | null): void {
  searchState.tabId = tabId;
  searchState.lastFindText = findText;
  searchState.searchMatches = matches;
  searchState.activeSearchMatch = active;
}

export function forgetSearchResults(): void {
  searchState.tabId = null;
  searchState.lastFindText = "";
  searchState.searchMatches = [];
  searchState.activeSearchMatch = null;
}
