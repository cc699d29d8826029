// The folder menu as it shows: its texts, where it opens, and closing it.
// What its items do is in folder-menu.ts.
import { hideTabContextMenu } from "../documents";
import { applyMenuTexts, el, isMenuAction, showMenuAtPointer, type MenuTexts } from "../ui";
import type { FolderEntry } from "./folder-paths";
import { treeState } from "./tree-state";

export type FolderAction = "new-file" | "new-folder" | "rename" | "delete" | "reveal" | "copy-path";

const FOLDER_MENU_TEXTS: MenuTexts<FolderAction> = [
  ["new-file", "contextNewFile"],
  ["new-folder", "contextNewFolder"],
  ["rename", "contextRename"],
  ["delete", "contextDelete"],
  ["reveal", "contextReveal"],
  ["copy-path", "contextCopyPath"],
];

export function applyFolderContextMenuTexts(): void {
  applyMenuTexts(el("folder-context-menu"), FOLDER_MENU_TEXTS);
}

export function hideFolderContextMenu(): void {
  el("folder-context-menu").hidden = true;
  treeState.folderContextTarget = null;
}

export function showFolderContextMenu(event: MouseEvent, target: FolderEntry): void {
  hideTabContextMenu();
  treeState.folderContextTarget = { path: target.path, name: target.name, isDirectory: target.isDirectory };
  applyFolderContextMenuTexts();
  showMenuAtPointer(el("folder-context-menu"), event);
}

export function isFolderAction(action: string): action is FolderAction {
  return isMenuAction(FOLDER_MENU_TEXTS, action);
}
