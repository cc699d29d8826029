// Showing a folder of the search results in the tree: the search ends and
// every folder from the workspace down to it opens.
import { isPathInside, isSamePath } from "../documents";
import { el } from "../ui";
import { getParentPath } from "./folder-paths";
import { startFolderSearchRequest } from "./folder-search";
import { loadFolderChildren, renderFolderTree, showTreeRow } from "./folder-tree";
import { explorerState } from "./state";
import { clearFolderSearch, treeState } from "./tree-state";

/** The path and each folder above it, up to the workspace folder; null when the chain does not reach it. */
export function folderChainTo(path: string, workspace: string): string[] | null {
  if (!isPathInside(path, workspace)) return null;
  const chain = [path];
  let current = path;
  while (!isSamePath(current, workspace)) {
    const parent = getParentPath(current);
    if (parent === null || !isPathInside(parent, workspace)) return null;
    chain.push(parent);
    current = parent;
  }
  return chain;
}

export async function revealFolderInTree(path: string): Promise<void> {
  const workspace = explorerState.workspacePath;
  if (!workspace) return;
  const chain = folderChainTo(path, workspace);
  if (!chain) return;
  startFolderSearchRequest();
  clearFolderSearch();
  el<HTMLInputElement>("folder-search-input").value = "";
  for (const folder of chain.reverse()) {
    if (explorerState.workspacePath !== workspace) return;
    treeState.expandedFolders.add(folder);
    if (!treeState.folderChildrenCache.has(folder)) await loadFolderChildren(folder);
  }
  if (explorerState.workspacePath !== workspace) return;
  renderFolderTree();
  requestAnimationFrame(() => {
    const row = showTreeRow(path, true);
    row?.scrollIntoView({ block: "nearest" });
    row?.focus({ preventScroll: true });
  });
}
