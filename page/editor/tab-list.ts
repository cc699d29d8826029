// The window's tab list and its active tab. These are their only writers:
// opening, closing, restoring, moving and receiving tabs ask for one of these
// operations; showing or parking a tab's view stays with the caller.
import { editorState } from "./state";
import type { EditorTab } from "./tab-record";

/** Replaces the tabs and names the active one (null only when `tabs` is empty or none is shown). */
export function setOpenTabs(tabs: EditorTab[], activeTabId: string | null): void {
  editorState.openTabs = tabs;
  editorState.activeTabId = activeTabId;
}

/** Inserts `tab` at `index` (the end by default) and makes it the active tab. */
export function insertOpenTab(tab: EditorTab, index = editorState.openTabs.length): void {
  editorState.openTabs.splice(Math.max(0, Math.min(index, editorState.openTabs.length)), 0, tab);
  editorState.activeTabId = tab.id;
}

/** Makes the open tab `tabId` the active one; an id that is not open changes nothing. */
export function setActiveTabId(tabId: string): void {
  if (editorState.openTabs.some((tab) => tab.id === tabId)) editorState.activeTabId = tabId;
}

/**
 * Takes the tabs out of the list. When the active one goes, the tab at
 * `nextActive(remaining)` becomes active (null when none is left). Returns the
 * tabs taken out, in list order.
 */
export function removeOpenTabs(
  shouldRemove: (tab: EditorTab) => boolean,
  nextActive: (remaining: EditorTab[], removedAt: number) => EditorTab | null,
): EditorTab[] {
  const removed = editorState.openTabs.filter(shouldRemove);
  if (removed.length === 0) return removed;
  const firstIndex = editorState.openTabs.findIndex(shouldRemove);
  const activeRemoved = removed.some((tab) => tab.id === editorState.activeTabId);
  const remaining = editorState.openTabs.filter((tab) => !removed.includes(tab));
  editorState.openTabs = remaining;
  if (activeRemoved) editorState.activeTabId = remaining.length ? (nextActive(remaining, firstIndex)?.id ?? null) : null;
  return removed;
}

/** Puts the tabs in the order of `ids`; a list that is not a reordering of the open tabs changes nothing. */
export function setTabOrder(ids: readonly string[]): void {
  const byId = new Map(editorState.openTabs.map((tab) => [tab.id, tab]));
  const ordered = ids.map((id) => byId.get(id)).filter((tab): tab is EditorTab => tab !== undefined);
  if (ordered.length !== editorState.openTabs.length || new Set(ordered).size !== ordered.length) return;
  editorState.openTabs = ordered;
}
