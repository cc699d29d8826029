// The explorer tree: the workspace folder's rows, loaded folder by folder as
// they are expanded, or the folder search's results while a query is set.
import { openDocumentPath } from "../documents";
import { isSamePath } from "../documents/paths";
import { el, uiText } from "../ui";
import { getActiveTab } from "../editor/state";
import { invoke } from "../shell";
import { showFolderContextMenu } from "./folder-menu";
import { getFolderName, isHiddenIgnoredEntry, type FolderEntry } from "./folder-paths";
import { createEntryRow, createMessageRow } from "./folder-rows";
import { renderSearchResults } from "./search-results";
import { explorerState } from "./state";
import { folderSearchState, treeState, type DirectoryEntry } from "./tree-state";
import { applySidebarLayout } from "./workspace-layout";

function activePath(): string | null {
  return getActiveTab()?.path ?? null;
}

function onTreeRowClick(entry: FolderEntry): void {
  if (entry.isDirectory) void toggleFolderExpanded(entry.path);
  else void openDocumentPath(entry.path);
}

function renderTreeEntries(folder: string, depth: number, rows: HTMLElement[]): void {
  if (treeState.loadingFolders.has(folder)) {
    rows.push(createMessageRow(uiText("loading"), depth));
    return;
  }
  const cached = treeState.folderChildrenCache.get(folder);
  if (!cached) return;
  const entries = cached.filter((entry) => !isHiddenIgnoredEntry(entry, explorerState.showIgnoredFolders));
  if (entries.length === 0) {
    rows.push(createMessageRow(uiText("emptyFolder"), depth));
    return;
  }
  const active = activePath();
  for (const entry of entries) {
    const open = entry.isDirectory && treeState.expandedFolders.has(entry.path);
    rows.push(
      createEntryRow(entry, {
        indent: 8 + 16 * depth,
        open,
        active: isSamePath(entry.path, active),
        onClick: onTreeRowClick,
        onContextMenu: showFolderContextMenu,
      }),
    );
    if (open) renderTreeEntries(entry.path, depth + 1, rows);
  }
}

/** Rebuilds the tree; the row that had the focus keeps it. */
export function renderFolderTree(): void {
  applySidebarLayout();
  const tree = el("folder-tree");
  const focused = document.activeElement instanceof HTMLElement && tree.contains(document.activeElement) ? document.activeElement : null;
  const focusedPath = focused?.dataset.path ?? null;
  const workspace = explorerState.workspacePath;
  if (!workspace) {
    tree.replaceChildren();
    el("folder-root-name").textContent = "";
    return;
  }
  el("folder-root-name").textContent = getFolderName(workspace);
  const rows: HTMLElement[] = [];
  if (folderSearchState.folderSearchQuery !== "") rows.push(...renderSearchResults());
  else renderTreeEntries(workspace, 0, rows);
  tree.replaceChildren(...rows);
  if (focusedPath !== null) findRow(focusedPath, focused?.dataset.directory === "true")?.focus({ preventScroll: true });
}

/** The row of a path (exactly that path), a folder row or a file row. */
export function findRow(path: string, directory: boolean): HTMLElement | null {
  for (const row of el("folder-tree").querySelectorAll<HTMLElement>(".folder-tree-row")) {
    if (row.dataset.directory === String(directory) && row.dataset.path === path) return row;
  }
  return null;
}

/** Marks the file row of the active tab. */
export function markActiveFileInTree(): void {
  const active = activePath();
  for (const row of el("folder-tree").querySelectorAll<HTMLElement>('.folder-tree-row[data-directory="false"]')) {
    row.dataset.active = String(isSamePath(row.dataset.path, active));
  }
}

/** Lists a folder into the cache; a folder that cannot be listed shows "No files". */
export async function loadFolderChildren(path: string): Promise<DirectoryEntry[]> {
  const generation = treeState.cacheGeneration;
  treeState.loadingFolders.add(path);
  renderFolderTree();
  let entries: DirectoryEntry[];
  try {
    entries = await invoke<DirectoryEntry[]>("directory_children", { path, showIgnored: explorerState.showIgnoredFolders });
  } catch (error) {
    console.warn(`Failed to load directory: ${path}`, error);
    entries = [];
  }
  // A refresh or another workspace emptied the cache meanwhile: this listing belongs to neither.
  if (generation === treeState.cacheGeneration) {
    treeState.folderChildrenCache.set(path, entries);
    treeState.loadingFolders.delete(path);
  }
  renderFolderTree();
  return entries;
}

/** A click on a folder row: it closes, or opens and is listed the first time. */
export async function toggleFolderExpanded(path: string): Promise<void> {
  if (treeState.expandedFolders.delete(path)) {
    renderFolderTree();
    return;
  }
  treeState.expandedFolders.add(path);
  renderFolderTree();
  if (!treeState.folderChildrenCache.has(path)) await loadFolderChildren(path);
}
