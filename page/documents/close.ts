// Closing tabs: one at the person's request (asking first when it has
// unsaved changes), the tabs under a deleted folder, and an emptied window.
import {
  discardTabEditorState,
  editorState,
  type EditorTab,
  getActiveTab,
  isTabDirty,
  removeOpenTabs,
  showTabInEditor,
} from "../editor";
import { getAllWindows, getCurrentWindow } from "../shell";
import { forgetTabDiagnostics } from "../lsp";
import { closeCompareView } from "./compare-view";
import { dropExternalChangesOf } from "./external-queue";
import { forgetPathFingerprint } from "./fingerprints";
import { isPathInside } from "./paths";
import { forgetSessionTabs } from "./session-save";
import { documentsState } from "./state";
import { refreshStatus } from "./status";
import { renderTabBar } from "./tab-bar";
import { getTabTitle } from "./tab-face";
import { isEditorWindowLabel } from "./transfer";

/** Everything this window keeps for tabs that have left `openTabs`. */
export function releaseRemovedTabs(tabs: readonly EditorTab[]): void {
  discardTabEditorState(tabs);
  const ids = new Set(tabs.map((tab) => tab.id));
  forgetTabDiagnostics(ids);
  dropExternalChangesOf(ids);
  const session = documentsState.compareSession;
  if (session && ids.has(session.leftTabId)) closeCompareView(false);
  forgetSessionTabs(tabs);
  for (const tab of tabs) if (tab.path !== null) forgetPathFingerprint(tab.path);
}

/**
 * Closes this window when it has no tab and another editor window exists.
 * The main window always stays: it receives "open-files" and keeps the
 * session.
 */
export async function closeEmptyWindow(): Promise<void> {
  if (editorState.openTabs.length > 0) return;
  const current = getCurrentWindow();
  if (current.label === "main") return;
  try {
    const windows = await getAllWindows();
    if (windows.filter((info) => isEditorWindowLabel(info.label)).length <= 1) return;
    if (editorState.openTabs.length === 0) await current.close();
  } catch (error) {
    console.warn("Failed to close empty window.", error);
  }
}

export async function closeTab(tabId: string): Promise<void> {
  const tab = editorState.openTabs.find((candidate) => candidate.id === tabId);
  if (!tab) return;
  if (isTabDirty(tab) && !window.confirm(`${getTabTitle(tab)} has unsaved changes. Close it?`)) return;
  if (!editorState.openTabs.includes(tab)) return;
  const wasActive = tab.id === editorState.activeTabId;
  // The tab to the left of a closed active tab becomes active (the first when it was first).
  releaseRemovedTabs(removeOpenTabs((candidate) => candidate === tab, (remaining, at) => remaining[Math.max(0, at - 1)]));
  if (editorState.openTabs.length === 0) {
    renderTabBar();
    await closeEmptyWindow();
    return;
  }
  if (wasActive) showTabInEditor(getActiveTab()!);
  renderTabBar();
}

/** Removes, without asking, every tab of a file at or below the deleted path. */
export function closeTabsUnderPath(path: string): void {
  const activeBefore = editorState.activeTabId;
  const removed = removeOpenTabs((tab) => tab.path !== null && isPathInside(tab.path, path), (remaining) => remaining[0]);
  if (removed.length === 0) return;
  releaseRemovedTabs(removed);
  const next = getActiveTab();
  if (next && next.id !== activeBefore) showTabInEditor(next);
  renderTabBar();
  refreshStatus();
}
