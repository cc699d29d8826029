// The folder menu as it shows: its texts, where it opens, and closing it.
// What its items do is in folder-menu.ts.
import { hideTabContextMenu } from "../documents";
import { el, uiText, type UiTextKey } from "../ui";
import { clamp } from "../editor";
import type { FolderEntry } from "./folder-paths";
import { treeState } from "./tree-state";

export type FolderAction = "new-file" | "new-folder" | "rename" | "delete" | "reveal" | "copy-path";

const FOLDER_MENU_TEXTS: ReadonlyArray<[FolderAction, UiTextKey]> = [
  ["new-file", "contextNewFile"],
  ["new-folder", "contextNewFolder"],
  ["rename", "contextRename"],
  ["delete", "contextDelete"],
  ["reveal", "contextReveal"],
  ["copy-path", "contextCopyPath"],
];

export function applyFolderContextMenuTexts(): void {
  const menu = el("folder-context-menu");
  for (const [action, key] of FOLDER_MENU_TEXTS) {
    const button = menu.querySelector<HTMLElement>(`button[data-action="${action}"]`);
    if (button) button.textContent = uiText(key);
  }
}

export function hideFolderContextMenu(): void {
  el("folder-context-menu").hidden = true;
  treeState.folderContextTarget = null;
}

export function showFolderContextMenu(event: MouseEvent, target: FolderEntry): void {
  event.preventDefault();
  event.stopPropagation();
  hideTabContextMenu();
  treeState.folderContextTarget = { path: target.path, name: target.name, isDirectory: target.isDirectory };
  applyFolderContextMenuTexts();
  const menu = el("folder-context-menu");
  menu.hidden = false;
  menu.style.left = `${clamp(event.clientX, 8, window.innerWidth - menu.offsetWidth - 8)}px`;
  menu.style.top = `${clamp(event.clientY, 8, window.innerHeight - menu.offsetHeight - 8)}px`;
}

export function isFolderAction(action: string): action is FolderAction {
  return FOLDER_MENU_TEXTS.some(([known]) => known === action);
}
