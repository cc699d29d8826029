// The folder menu of the explorer: new file, new folder, rename, delete,
// showing the entry in the desktop's file manager and copying its path.
import { closeTabsUnderPath, hideTabContextMenu, repointTabsUnderPath } from "../documents";
import { el, uiText, type UiTextKey } from "../ui";
import { clamp } from "../editor/text";
import { dialog, invoke } from "../shell";
import { getActionFolder, getParentPath, hasReplacementCharacter, type FolderEntry } from "./folder-paths";
import { askPathName } from "./path-entry";
import { reloadFolder } from "./tree-reload";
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

/** The listing showed bytes that are not UTF-8 as U+FFFD: that path names no entry on disk, or another one. */
function refuseUnreadablePath(path: string): void {
  if (hasReplacementCharacter(path)) throw uiText("pathNotValidUtf8");
}

async function createEntry(target: FolderEntry, kind: "new-file" | "new-folder"): Promise<void> {
  const folder = getActionFolder(target);
  const name = (await askPathName(kind, kind === "new-file" ? "untitled.txt" : "new-folder"))?.trim();
  if (!name) return;
  await invoke(kind === "new-file" ? "create_file" : "create_folder", { directory: folder, name });
  await reloadFolder(folder);
}

async function renameEntry(target: FolderEntry): Promise<void> {
  refuseUnreadablePath(target.path);
  const name = (await askPathName("rename", target.name))?.trim();
  if (!name || name === target.name) return;
  await invoke("rename_path", { path: target.path, newName: name });
  const parent = getParentPath(target.path);
  repointTabsUnderPath(target.path, `${parent ?? ""}/${name}`);
  if (parent !== null) await reloadFolder(parent);
}

async function deleteEntry(target: FolderEntry): Promise<void> {
  refuseUnreadablePath(target.path);
  const confirmed = await dialog.confirm(`${uiText("deleteConfirm")}\n\n${target.path}`, {
    title: uiText("deleteConfirmTitle"),
    kind: "warning",
  });
  if (!confirmed) return;
  await invoke("delete_path", { path: target.path });
  closeTabsUnderPath(target.path);
  const parent = getParentPath(target.path);
  if (parent !== null) await reloadFolder(parent);
}

const FOLDER_ACTIONS: Readonly<Record<FolderAction, (target: FolderEntry) => Promise<unknown>>> = {
  "new-file": (target) => createEntry(target, "new-file"),
  "new-folder": (target) => createEntry(target, "new-folder"),
  rename: renameEntry,
  delete: deleteEntry,
  reveal: (target) => invoke("reveal_in_explorer", { path: target.path }),
  "copy-path": (target) => navigator.clipboard.writeText(target.path),
};

function isFolderAction(action: string): action is FolderAction {
  return FOLDER_MENU_TEXTS.some(([known]) => known === action);
}

/** A click on a menu item; a failure is shown with the error's text. */
export async function runFolderAction(action: string): Promise<void> {
  const target = treeState.folderContextTarget;
  hideFolderContextMenu();
  if (!target || !isFolderAction(action)) return;
  try {
    await FOLDER_ACTIONS[action](target);
  } catch (error) {
    console.error(error);
    window.alert(`${uiText("operationFailed")}\n\n${String(error)}`);
  }
}
