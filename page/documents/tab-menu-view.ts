// The context menu of a tab as it shows: its texts, which items a tab has,
// where it opens, and closing it. What its items do is in tab-menu.ts.
import { editorState } from "../editor";
import { applyMenuTexts, el, isMenuAction, menuButton, showMenuAtPointer, type MenuTexts } from "../ui";
import { documentsPageHooks } from "./page-hooks";
import { documentsState } from "./state";

export type TabContextAction = "save" | "save-as" | "open-new-window" | "close";

const TAB_MENU_TEXTS: MenuTexts<TabContextAction> = [
  ["save", "tabContextSave"],
  ["save-as", "tabContextSaveAs"],
  ["open-new-window", "tabContextOpenInNewWindow"],
  ["close", "tabContextClose"],
];

export function applyTabContextMenuTexts(): void {
  applyMenuTexts(el("tab-context-menu"), TAB_MENU_TEXTS);
}

export function hideTabContextMenu(): void {
  el("tab-context-menu").hidden = true;
  documentsState.tabContextMenuTabId = null;
}

export function showTabContextMenu(event: MouseEvent, tabId: string): void {
  documentsPageHooks.hideFolderContextMenu();
  documentsState.tabContextMenuTabId = tabId;
  const menu = el("tab-context-menu");
  const guide = editorState.openTabs.find((tab) => tab.id === tabId)?.markdownGuide !== undefined;
  for (const [action] of TAB_MENU_TEXTS) {
    const button = menuButton(menu, action);
    if (button) button.hidden = guide && action !== "close";
  }
  const divider = menu.querySelector<HTMLElement>(".menu-divider");
  if (divider) divider.hidden = guide;
  applyTabContextMenuTexts();
  showMenuAtPointer(menu, event);
}

export function isTabContextAction(action: string | undefined): action is TabContextAction {
  return isMenuAction(TAB_MENU_TEXTS, action);
}
