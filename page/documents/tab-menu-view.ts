// The context menu of a tab as it shows: its texts, which items a tab has,
// where it opens, and closing it. What its items do is in tab-menu.ts.
import { clamp, editorState } from "../editor";
import { el, uiText, type UiTextKey } from "../ui";
import { documentsPageHooks } from "./page-hooks";
import { documentsState } from "./state";

export type TabContextAction = "save" | "save-as" | "open-new-window" | "close";

const TAB_MENU_TEXTS: ReadonlyArray<[TabContextAction, UiTextKey]> = [
  ["save", "tabContextSave"],
  ["save-as", "tabContextSaveAs"],
  ["open-new-window", "tabContextOpenInNewWindow"],
  ["close", "tabContextClose"],
];

function menuButton(action: TabContextAction): HTMLElement | null {
  return el("tab-context-menu").querySelector<HTMLElement>(`button[data-action="${action}"]`);
}

export function applyTabContextMenuTexts(): void {
  for (const [action, key] of TAB_MENU_TEXTS) {
    const button = menuButton(action);
    if (button) button.textContent = uiText(key);
  }
}

export function hideTabContextMenu(): void {
  el("tab-context-menu").hidden = true;
  documentsState.tabContextMenuTabId = null;
}

export function showTabContextMenu(event: MouseEvent, tabId: string): void {
  event.preventDefault();
  event.stopPropagation();
  documentsPageHooks.hideFolderContextMenu();
  documentsState.tabContextMenuTabId = tabId;
  const guide = editorState.openTabs.find((tab) => tab.id === tabId)?.markdownGuide !== undefined;
  for (const [action] of TAB_MENU_TEXTS) {
    const button = menuButton(action);
    if (button) button.hidden = guide && action !== "close";
  }
  const divider = el("tab-context-menu").querySelector<HTMLElement>(".menu-divider");
  if (divider) divider.hidden = guide;
  applyTabContextMenuTexts();
  const menu = el("tab-context-menu");
  menu.hidden = false;
  const left = clamp(event.clientX, 8, window.innerWidth - menu.offsetWidth - 8);
  const top = clamp(event.clientY, 8, window.innerHeight - menu.offsetHeight - 8);
  menu.style.left = `${left}px`;
  menu.style.top = `${top}px`;
}

export function isTabContextAction(action: string | undefined): action is TabContextAction {
  return TAB_MENU_TEXTS.some(([known]) => known === action);
}
