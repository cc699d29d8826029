// The tab bar: one button per open tab, in `openTabs` order, with its dirty
// dot, title and close mark, hidden while no tab is active. Every change of
// the tab list redraws it.
import { el, part, setAttr } from "../ui";
import { editorState, type EditorTab, scheduleWrapMetricsRender } from "../editor";
import { documentsPageHooks } from "./page-hooks";
import { scheduleSessionSave } from "./session-save";
import { shownTabsHooks, tellShownTabsChange } from "./shown-tabs";
import { documentsState } from "./state";
import { refreshStatus } from "./status";
import { fillTabFace, getTabTitle, scrollActiveTabIntoView, updateTabBarOverflow } from "./tab-face";
import { hideTabContextMenu, showTabContextMenu } from "./tab-menu-view";
import { finishPendingTabSwitch, selectTab } from "./tab-switch";

/**
 * What a tab button does beyond selecting its tab: closing it (its close
 * mark) and dragging it. The actions sit above the bar (they redraw it), so
 * the documents' start hands them in.
 */
export type TabButtonActions = {
  close(tabId: string): void;
  wireDrag(button: HTMLElement, tabId: string): void;
};

const buttonActions: TabButtonActions = {
  close: () => {},
  wireDrag: () => {},
};

export function connectTabButtons(actions: TabButtonActions): void {
  Object.assign(buttonActions, actions);
}

function buildTabButton(tab: EditorTab, shownActiveId: string | null): HTMLButtonElement {
  const button = document.createElement("button");
  button.type = "button";
  button.className = "tab";
  button.setAttribute("role", "tab");
  button.dataset.tabId = tab.id;
  const active = String(tab.id === shownActiveId);
  button.dataset.active = active;
  button.setAttribute("aria-selected", active);
  button.title = tab.path ?? getTabTitle(tab);
  fillTabFace(button, tab);
  button.addEventListener("click", (event) => {
    if (documentsState.suppressTabClick || event.button !== 0) {
      event.preventDefault();
      return;
    }
    const target = event.target instanceof Element ? event.target : null;
    if (target?.closest(".tab-close")) buttonActions.close(tab.id);
    else selectTab(tab.id);
  });
  button.addEventListener("contextmenu", (event) => showTabContextMenu(event, tab.id));
  buttonActions.wireDrag(button, tab.id);
  return button;
}

export function renderTabBar(): void {
  const { openTabs } = editorState;
  const known = (id: string | null): boolean => id !== null && openTabs.some((tab) => tab.id === id);
  if (documentsState.tabContextMenuTabId !== null && !known(documentsState.tabContextMenuTabId)) hideTabContextMenu();
  if (documentsState.pendingActiveTabId !== null && !known(documentsState.pendingActiveTabId)) {
    finishPendingTabSwitch(false);
  }
  const shownActiveId = documentsState.pendingActiveTabId ?? editorState.activeTabId;
  const items: HTMLElement[] = [];
  for (const tab of openTabs) items.push(shownTabsHooks.tabBarItem(tab, buildTabButton(tab, shownActiveId)));
  el("tab-list").replaceChildren(...items);
  // Written only when it changes: every write restyles the whole drawn document.
  setAttr(part("tabbar"), "data-empty", String(editorState.activeTabId === null));
  tellShownTabsChange("tab-bar");
  refreshStatus();
  requestAnimationFrame(() => {
    scrollActiveTabIntoView();
    updateTabBarOverflow();
    scheduleWrapMetricsRender();
  });
  documentsPageHooks.markActiveFileInTree();
  scheduleSessionSave();
}
