// A tab's face in the bar (dirty dot, title, close mark) and the bar's
// marks that change without a redraw: the dirty dot, the active tab, the
// scroll to it and the overflow flag.
import { el, part } from "../ui";
import { editorState, type EditorTab, isTabDirty } from "../editor";
import { getBaseName } from "./paths";
import { shownTabsHooks } from "./shown-tabs";

export function getTabTitle(tab: EditorTab): string {
  if (tab.markdownGuide) return shownTabsHooks.guideTabTitle();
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
  const visible = String(isTabDirty(tab));
  // Written only when it turns: each write restyles the tab strip.
  if (dot && dot.dataset.visible !== visible) dot.dataset.visible = visible;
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
