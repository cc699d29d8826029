// The workspace folder: opening, closing and choosing it, and the main
// window opening the stored one again at start.
import { el } from "../ui";
import { dialog, invoke } from "../shell";
import { startFolderSearchRequest } from "./search-request";
import { loadFolderChildren, renderFolderTree } from "./folder-tree";
import { explorerState, sidebarState } from "./state";
import { clearFolderCache, clearFolderSearch, treeState } from "./tree-state";
import { applySidebarLayout, saveWorkspaceState } from "./workspace-layout";

/** Any running search is outdated and the tree forgets what it listed. */
function switchWorkspace(path: string | null): void {
  startFolderSearchRequest();
  explorerState.workspacePath = path;
  clearFolderSearch();
  el<HTMLInputElement>("folder-search-input").value = "";
  clearFolderCache();
  treeState.expandedFolders.clear();
  if (path !== null) treeState.expandedFolders.add(path);
}

export async function openWorkspaceFolder(path: string): Promise<void> {
  switchWorkspace(path);
  renderFolderTree();
  saveWorkspaceState();
  await loadFolderChildren(path);
}

export function closeWorkspaceFolder(): void {
  switchWorkspace(null);
  renderFolderTree();
  saveWorkspaceState();
}

/** The folder dialog; a cancelled dialog changes nothing. */
export async function chooseWorkspaceFolder(): Promise<void> {
  const chosen = await dialog.open({ directory: true, multiple: false });
  if (typeof chosen === "string") await openWorkspaceFolder(chosen);
}

type StoredWorkspace = { workspacePath?: unknown; sidebarWidth?: unknown };

/**
 * The main window opens the stored workspace and width again, from the
 * stored state the start already read when it is given.
 */
export async function restoreWorkspace(stored: Promise<unknown> | null = null): Promise<void> {
  try {
    const state = (await (stored ?? invoke<unknown>("saved_app_state"))) as StoredWorkspace | null;
    if (typeof state?.sidebarWidth === "number" && Number.isFinite(state.sidebarWidth)) {
      sidebarState.sidebarWidth = state.sidebarWidth;
      applySidebarLayout();
    }
    const path = state?.workspacePath;
    if (typeof path === "string" && path !== "") {
      openWorkspaceFolder(path).catch((error) => console.warn("Failed to restore workspace.", error));
    }
  } catch (error) {
    console.warn("Failed to restore workspace.", error);
  }
}
