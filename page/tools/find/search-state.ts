// The find panel's matches in the active tab, as the renderer reads them.
// They belong to the tab and the text they were found in: for any other tab,
// and once that text has changed, there are none, so a stale match is never
// drawn or replaced (the view draws an edit before the panel hears of it).
import { getActiveTab } from "../../editor";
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
  /** The text they were found in. */
  text: null as string | null,
};

function belongsToActiveTab(): boolean {
  if (searchState.tabId === null) return false;
  const tab = getActiveTab();
  // The same string until an edit makes another; the panel forgets the matches right after the view drew that edit.
  return tab !== null && tab.id === searchState.tabId && tab.text === searchState.text;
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

export function setSearchResults(tab: { id: string; text: string }, findText: string, matches: SearchMatch[], active: SearchMatch | null): void {
  searchState.tabId = tab.id;
  searchState.text = tab.text;
  searchState.lastFindText = findText;
  searchState.searchMatches = matches;
  searchState.activeSearchMatch = active;
}

export function forgetSearchResults(): void {
  searchState.tabId = null;
  searchState.text = null;
  searchState.lastFindText = "";
  searchState.searchMatches = [];
  searchState.activeSearchMatch = null;
}
