// Listing the tree's folders again: the refresh button, the ignored-folders
// toggle and a change made through the folder menu.
import { setButtonBusy, el } from "../ui";
import { searchFolderNow } from "./folder-search";
import { loadFolderChildren, renderFolderTree } from "./folder-tree";
import { explorerState } from "./state";
import { clearFolderCache, folderSearchState, treeState } from "./tree-state";

function rerunSearch(): Promise<void> | null {
  const query = folderSearchState.folderSearchQuery;
  return query === "" ? null : searchFolderNow(query);
}

/** The refresh button: the workspace folder and every expanded folder are listed again. */
export async function refreshFolderTree(): Promise<void> {
  const workspace = explorerState.workspacePath;
  if (!workspace || treeState.folderTreeRefreshing) return;
  const button = el<HTMLButtonElement>("refresh-folder-tree");
  treeState.folderTreeRefreshing = true;
  setButtonBusy(button, true);
  try {
    clearFolderCache();
    folderSearchState.folderSearchResults = [];
    renderFolderTree();
    await loadExpandedFolders(workspace);
    if (explorerState.workspacePath === workspace) await rerunSearch();
  } finally {
    treeState.folderTreeRefreshing = false;
    setButtonBusy(button, false);
  }
}

/** Lists the workspace folder, then every other expanded folder, while the workspace stays. */
async function loadExpandedFolders(workspace: string): Promise<void> {
  const folders = [workspace, ...[...treeState.expandedFolders].filter((folder) => folder !== workspace)];
  for (const folder of folders) {
    if (explorerState.workspacePath !== workspace) return;
    await loadFolderChildren(folder);
  }
}

/** After the ignored-folders toggle: the search, or the workspace and its expanded folders, again. */
export async function reloadFolderTree(): Promise<void> {
  clearFolderCache();
  folderSearchState.folderSearchResults = [];
  renderFolderTree();
  const workspace = explorerState.workspacePath;
  if (!workspace) return;
  const search = rerunSearch();
  if (search) await search;
  else await loadExpandedFolders(workspace);
}

/** After a change through the folder menu: that folder, and the search when one is set. */
export async function reloadFolder(path: string): Promise<void> {
  treeState.folderChildrenCache.delete(path);
  await loadFolderChildren(path);
  void rerunSearch();
}
