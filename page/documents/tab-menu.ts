// The context menu of a tab: save, save as, open in a new window, close.
import { el, uiText } from "../ui";
import { editorState } from "../editor";
import { closeTab } from "./close";
import { detachTabToNewWindow } from "./tab-transfer";
import { saveTab } from "./save";
import { documentsState } from "./state";
import { hideTabContextMenu, isTabContextAction, type TabContextAction } from "./tab-menu-view";

const ACTIONS: Readonly<Record<TabContextAction, (tabId: string) => Promise<void>>> = {
  save: (tabId) => saveTab(false, tabId),
  "save-as": (tabId) => saveTab(true, tabId),
  "open-new-window": (tabId) => detachTabToNewWindow(tabId),
  close: (tabId) => closeTab(tabId),
};

async function runTabContextAction(action: TabContextAction): Promise<void> {
  const tabId = documentsState.tabContextMenuTabId;
  hideTabContextMenu();
  if (tabId === null || !editorState.openTabs.some((tab) => tab.id === tabId)) return;
  try {
    await ACTIONS[action](tabId);
  } catch (error) {
    console.error(error);
    window.alert(`${uiText("operationFailed")}\n\n${String(error)}`);
  }
}

export function wireTabContextMenu(): void {
  el("tab-context-menu").addEventListener("click", (event) => {
    const target = event.target instanceof Element ? event.target.closest<HTMLElement>("button[data-action]") : null;
    const action = target?.dataset.action;
    if (isTabContextAction(action)) void runTabContextAction(action);
  });
}
