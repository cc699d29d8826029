// Switching the active tab: at once when the tab's view can be reused,
// otherwise after two frames so the loader is painted first.
import { part } from "../ui";
import {
  cancelRenderLoading,
  editorState,
  hasReusableTabView,
  parkActiveTabView,
  setActiveTabId,
  showRenderLoading,
  showTabInEditor,
} from "../editor";
import { documentsPageHooks } from "./page-hooks";
import { scheduleSessionSave } from "./session-save";
import { documentsState } from "./state";
import { updateTabStatus } from "./status";
import { markActiveTabButton, scrollActiveTabIntoView, updateTabBarOverflow } from "./tab-face";

function findTab(tabId: string) {
  return editorState.openTabs.find((tab) => tab.id === tabId) ?? null;
}

export function finishPendingTabSwitch(mark = true): void {
  const wasPending = documentsState.pendingActiveTabId !== null || documentsState.pendingTabSwitchFrame !== null;
  if (documentsState.pendingTabSwitchFrame !== null) cancelAnimationFrame(documentsState.pendingTabSwitchFrame);
  documentsState.pendingTabSwitchFrame = null;
  documentsState.pendingActiveTabId = null;
  delete part("editor-area").dataset.tabSwitchPending;
  if (wasPending) cancelRenderLoading();
  if (mark) markActiveTabButton(editorState.activeTabId);
}

/** Makes the tab the active one now. */
export function activateTab(tabId: string): void {
  const tab = findTab(tabId);
  if (!tab || tabId === editorState.activeTabId) {
    finishPendingTabSwitch();
    return;
  }
  finishPendingTabSwitch(false);
  parkActiveTabView();
  setActiveTabId(tabId);
  showTabInEditor(tab);
  markActiveTabButton(tabId);
  updateTabStatus(tab);
  requestAnimationFrame(() => {
    scrollActiveTabIntoView();
    updateTabBarOverflow();
  });
  documentsPageHooks.markActiveFileInTree();
  scheduleSessionSave();
}

/** A click on a tab: the bar answers at once, the editor now or two frames later. */
export function selectTab(tabId: string): void {
  const tab = findTab(tabId);
  if (!tab || tabId === editorState.activeTabId) {
    finishPendingTabSwitch();
    return;
  }
  if (documentsState.pendingActiveTabId !== null) finishPendingTabSwitch(false);
  documentsState.pendingActiveTabId = tabId;
  markActiveTabButton(tabId);
  const area = part("editor-area");
  if (hasReusableTabView(tab)) {
    documentsState.pendingActiveTabId = null;
    area.dataset.tabSwitchMode = "persistent";
    activateTab(tabId);
    return;
  }
  area.dataset.tabSwitchPending = "true";
  area.dataset.tabSwitchMode = "deferred";
  showRenderLoading();
  documentsState.pendingTabSwitchFrame = requestAnimationFrame(() => {
    documentsState.pendingTabSwitchFrame = requestAnimationFrame(() => {
      documentsState.pendingTabSwitchFrame = null;
      if (documentsState.pendingActiveTabId === tabId) activateTab(tabId);
    });
  });
}
