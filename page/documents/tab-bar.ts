// The tab bar: one button per open tab, in `openTabs` order, with its dirty
// dot, title and close mark. Every change of the tab list redraws it.
import { el, part } from "../ui";
import { getFileExtension } from "../editor/languages";
import { scheduleWrapMetricsRender } from "../editor";
import { addMarkdownTabToggle, ensureMarkdownView, getGuideTitle, updateMarkdownPreview } from "../markdown";
import { editorState } from "../editor/state";
import { isTabDirty, type EditorTab } from "../editor/tab-record";
import { documentsPageHooks } from "./page-hooks";
import { getBaseName } from "./paths";
import { scheduleSessionSave } from "./session-save";
import { documentsState } from "./state";
import { refreshStatus } from "./status";
import { closeTab } from "./close";
import { wireTabDrag } from "./tab-drag";
import { hideTabContextMenu, showTabContextMenu } from "./tab-menu";
import { finishPendingTabSwitch, selectTab } from "./tab-switch";

export function getTabTitle(tab: EditorTab): string {
  if (tab.markdownGuide) return getGuideTitle();
  if (tab.path) return getBaseName(tab.path);
  return tab.title;
}

function tabButtons(): HTMLElement[] {
  return [...el("tab-list").querySelectorAll<HTMLElement>("button.tab")];
}

function findTabButton(tabId: string): HTMLElement | null {
  return tabButtons().find((button) => button.dataset.tabId === tabId) ?? null;
}

export function updateDirtyDot(tab: EditorTab): void {
  const dot = findTabButton(tab.id)?.querySelector<HTMLElement>(".dirty-dot");
  if (dot) dot.dataset.visible = String(isTabDirty(tab));
}

export function markActiveTabButton(tabId: string | null): void {
  for (const button of tabButtons()) {
    const active = String(button.dataset.tabId === tabId);
    button.dataset.active = active;
    button.setAttribute("aria-selected", active);
  }
}

export function scrollActiveTabIntoView(): void {
  const button = editorState.activeTabId ? findTabButton(editorState.activeTabId) : null;
  if (!button) return;
  const bar = part("tabbar");
  const barRect = bar.getBoundingClientRect();
  const rect = button.getBoundingClientRect();
  if (rect.left < barRect.left) bar.scrollLeft -= barRect.left - rect.left;
  else if (rect.right > barRect.right) bar.scrollLeft += rect.right - barRect.right;
}

export function updateTabBarOverflow(): void {
  const bar = part("tabbar");
  bar.dataset.scrollable = String(el("tab-list").scrollWidth - bar.clientWidth > 1);
}

/** The dot, title and close mark of a tab, as in the bar and its drag ghost. */
export function fillTabFace(target: HTMLElement, tab: EditorTab): void {
  const dot = document.createElement("span");
  dot.className = "dirty-dot";
  dot.dataset.visible = String(isTabDirty(tab));
  dot.setAttribute("aria-hidden", "true");
  const title = document.createElement("span");
  title.className = "tab-title";
  title.textContent = getTabTitle(tab);
  const close = document.createElement("span");
  close.className = "tab-close";
  close.textContent = "x";
  close.title = "Close tab";
  target.replaceChildren(dot, title, close);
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
    if (target?.closest(".tab-close")) void closeTab(tab.id);
    else selectTab(tab.id);
  });
  button.addEventListener("contextmenu", (event) => showTabContextMenu(event, tab.id));
  wireTabDrag(button, tab.id);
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
  for (const tab of openTabs) {
    ensureMarkdownView(tab);
    const button = buildTabButton(tab, shownActiveId);
    if (tab.path !== null && getFileExtension(tab.path) === "md") {
      items.push(addMarkdownTabToggle(tab, button));
    } else {
      if (!tab.markdownGuide) delete tab.markdownView;
      items.push(button);
    }
  }
  el("tab-list").replaceChildren(...items);
  updateMarkdownPreview();
  refreshStatus();
  requestAnimationFrame(() => {
    scrollActiveTabIntoView();
    updateTabBarOverflow();
    scheduleWrapMetricsRender();
  });
  documentsPageHooks.markActiveFileInTree();
  scheduleSessionSave();
}
