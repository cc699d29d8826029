// The folder menu of the explorer: new file, new folder, rename, delete,
// showing the entry in the desktop's file manager and copying its path.
import { closeTabsUnderPath, repointTabsUnderPath } from "../documents";
import { uiText } from "../ui";
import { dialog, invoke } from "../shell";
import { hideFolderContextMenu, isFolderAction, type FolderAction } from "./folder-menu-view";
import { getActionFolder, getParentPath, hasReplacementCharacter, type FolderEntry } from "./folder-paths";
import { askPathName } from "./path-entry";
import { reloadFolder } from "./tree-reload";
import { treeState } from "./tree-state";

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
