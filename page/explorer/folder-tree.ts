// The explorer tree: the workspace folder's rows, loaded folder by folder as
// they are expanded, or the folder search's results while a query is set;
// a folder of the results shows in the tree with every folder above it open.
import { isSamePath, openDocumentPath } from "../documents";
import { el, setAttr, uiText } from "../ui";
import { getActiveTab } from "../editor";
import { invoke } from "../shell";
import { showFolderContextMenu } from "./folder-menu-view";
import { getFolderName, type FolderEntry } from "./folder-paths";
import { createEntryRow, createMessageRow } from "./folder-rows";
import { startFolderSearchRequest } from "./search-request";
import { renderSearchResults, type SearchResultActions } from "./search-results";
import { explorerState } from "./state";
import { readListingInParts, type ListingPart, type ListingReader } from "./listing-parts";
import { addEntryLines, flattenTree, linesInView, type TreeLine } from "./tree-lines";
import { folderChainTo } from "./tree-reveal";
import { clearFolderSearch, folderSearchState, treeState, type DirectoryEntry } from "./tree-state";
import { applySidebarLayout } from "./workspace-layout";

function activePath(): string | null {
  return getActiveTab()?.path ?? null;
}

function onTreeRowClick(entry: FolderEntry): void {
  if (entry.isDirectory) void toggleFolderExpanded(entry.path);
  else void openDocumentPath(entry.path);
}

const searchResultActions: SearchResultActions = {
  rerender: renderFolderTree,
  onFolderClick: (path) => void revealFolderInTree(path),
};

/** The tree as last rendered, all of its lines; only those near the screen are drawn. */
const treeView = {
  lines: [] as TreeLine[],
  /** The height of one line once a drawn row was measured; 0 before. */
  lineHeight: 0,
  first: 0,
  end: 0,
  /** Rows drawn for the lines first to end (fewer where lines have not come yet). */
  drawn: 0,
  /**
   * Lines of the workspace folder's listing still to come: the tree is as
   * tall as the whole listing from its first part on, so the parts after it
   * change nothing on screen unless they land among the drawn rows.
   */
  pending: { folder: null as string | null, lines: 0 },
  scrollQueued: false,
  watched: new WeakSet<HTMLElement>(),
};

/** Lines drawn beyond each edge of the screen, so a short scroll shows drawn rows at once. */
const SPARE_LINES = 30;
/** Lines drawn while the tree has no height yet (not laid out). */
const UNMEASURED_LINES = 200;

function createLineRow(line: TreeLine, active: string | null): HTMLElement {
  if (line.kind === "message") return createMessageRow(uiText(line.text), line.depth);
  return createEntryRow(line.entry, {
    indent: 8 + 16 * line.depth,
    open: line.open,
    active: isSamePath(line.entry.path, active),
    onClick: onTreeRowClick,
    onContextMenu: showFolderContextMenu,
  });
}

function setRowHeight(row: HTMLElement): void {
  if (treeView.lineHeight === 0) return;
  row.style.boxSizing = "border-box";
  row.style.height = `${treeView.lineHeight}px`;
}

/**
 * The heights of the lines not drawn, above and below, as the tree's
 * ::before and ::after: padding of the tree itself would make its box that
 * tall, and elements of their own would be rows among the rows.
 */
function setUndrawnHeights(tree: HTMLElement, above: number, below: number): void {
  // An unchanged height is not written: each write restyles the tree.
  for (const [name, height] of [["--tree-lines-above", above], ["--tree-lines-below", below]] as const) {
    if (tree.style.getPropertyValue(name) !== `${height}px`) tree.style.setProperty(name, `${height}px`);
  }
  // Busy while the workspace listing has lines still to come.
  setAttr(tree, "aria-busy", String(pendingLines() > 0));
}

function pendingLines(): number {
  return treeView.pending.folder === explorerState.workspacePath ? treeView.pending.lines : 0;
}

/** The lines the tree stands for: those it has and those of the workspace listing still to come. */
function standingLines(): number {
  return treeView.lines.length + pendingLines();
}

/** The lines to draw where the tree is scrolled now (some may not have come yet). */
function linesToDraw(tree: HTMLElement): { first: number; end: number } {
  const view = { scrollTop: tree.scrollTop, height: tree.clientHeight, lineHeight: treeView.lineHeight };
  return linesInView(standingLines(), view, SPARE_LINES, UNMEASURED_LINES);
}

/** Draws the lines near the scroll position; the space above and below stands for the others. */
function drawTreeLines(tree: HTMLElement): void {
  const count = standingLines();
  const { first, end } = linesToDraw(tree);
  const active = activePath();
  const rows = treeView.lines.slice(first, end).map((line) => createLineRow(line, active));
  rows.forEach(setRowHeight);
  tree.replaceChildren(...rows);
  treeView.first = first;
  treeView.end = end;
  treeView.drawn = rows.length;
  setUndrawnHeights(tree, first * treeView.lineHeight, (count - first - rows.length) * treeView.lineHeight);
  if (treeView.lineHeight === 0 && tree.clientHeight > 0) {
    const measured = rows.find((row) => row.classList.contains("folder-tree-row"))?.offsetHeight ?? 0;
    if (measured > 0) {
      treeView.lineHeight = measured;
      drawTreeLines(tree);
    }
  }
}

function onTreeScroll(): void {
  if (treeView.scrollQueued) return;
  treeView.scrollQueued = true;
  requestAnimationFrame(() => {
    treeView.scrollQueued = false;
    const tree = el("folder-tree");
    const { first, end } = linesToDraw(tree);
    if (first !== treeView.first || end !== treeView.end) drawTreeLines(tree);
  });
}

function watchTreeScroll(tree: HTMLElement): void {
  if (treeView.watched.has(tree)) return;
  treeView.watched.add(tree);
  tree.addEventListener("scroll", () => {
    if (treeView.lines.length > 0) onTreeScroll();
  });
}

/** Draws the tree anew with `draw`; the row that had the focus keeps it. */
function keepingFocus(tree: HTMLElement, draw: () => void): void {
  const focused = document.activeElement instanceof HTMLElement && tree.contains(document.activeElement) ? document.activeElement : null;
  const focusedPath = focused?.dataset.path ?? null;
  draw();
  if (focusedPath !== null) findRow(focusedPath, focused?.dataset.directory === "true")?.focus({ preventScroll: true });
}

function treeSource() {
  return { ...treeState, showIgnoredFolders: explorerState.showIgnoredFolders };
}

/** Rebuilds the tree; the row that had the focus keeps it. */
export function renderFolderTree(): void {
  applySidebarLayout();
  const tree = el("folder-tree");
  watchTreeScroll(tree);
  keepingFocus(tree, () => {
    const workspace = explorerState.workspacePath;
    treeView.lines = [];
    setUndrawnHeights(tree, 0, 0);
    if (!workspace) {
      tree.replaceChildren();
      el("folder-root-name").textContent = "";
      return;
    }
    el("folder-root-name").textContent = getFolderName(workspace);
    if (folderSearchState.folderSearchQuery !== "") {
      tree.replaceChildren(...renderSearchResults(searchResultActions));
    } else {
      treeView.lines = flattenTree(workspace, treeSource());
      drawTreeLines(tree);
    }
  });
}

/**
 * More entries of a listed folder came: their lines join the tree's. Rows
 * are drawn again only when the new lines change what is drawn; lines
 * below the drawn rows only make the space below them taller.
 */
function showAddedEntries(folder: string, added: readonly DirectoryEntry[]): void {
  const workspace = explorerState.workspacePath;
  // The search results do not change with a listing.
  if (!workspace || folderSearchState.folderSearchQuery !== "") return;
  const placed = addEntryLines(treeView.lines, workspace, folder, added, treeSource());
  if (placed === null) return renderFolderTree();
  if (placed.count === 0) return;
  const tree = el("folder-tree");
  const { first, end } = linesToDraw(tree);
  if (placed.at >= treeView.end && first === treeView.first && end === treeView.end) {
    setUndrawnHeights(tree, first * treeView.lineHeight, (standingLines() - first - treeView.drawn) * treeView.lineHeight);
    return;
  }
  keepingFocus(tree, () => drawTreeLines(tree));
}

/** The row of a path, scrolled into the drawn part of the tree first when it lies outside. */
function showTreeRow(path: string, directory: boolean): HTMLElement | null {
  const index = treeView.lines.findIndex(
    (line) => line.kind === "entry" && line.entry.isDirectory === directory && line.entry.path === path,
  );
  if (index >= 0 && (index < treeView.first || index >= treeView.end)) {
    const tree = el("folder-tree");
    tree.scrollTop = Math.max(0, index * treeView.lineHeight - tree.clientHeight / 2);
    drawTreeLines(tree);
  }
  return findRow(path, directory);
}

/** The row of a path (exactly that path), a folder row or a file row. */
function findRow(path: string, directory: boolean): HTMLElement | null {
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

/** The native listing of one folder, read in parts. */
function folderReader(path: string, showIgnored: boolean): ListingReader {
  return {
    start: (count) => invoke<ListingPart>("directory_children_start", { path, showIgnored, count }),
    next: (listing, count) => invoke<ListingPart>("directory_children_part", { listing, count }),
  };
}

/**
 * Lists a folder into the cache; a folder that cannot be listed shows "No
 * files". Its rows show from the first part on, and each further part adds
 * to them; the promise settles once the listing is whole.
 */
export async function loadFolderChildren(path: string): Promise<DirectoryEntry[]> {
  const generation = treeState.cacheGeneration;
  if (path === explorerState.workspacePath) treeView.pending = { folder: null, lines: 0 };
  treeState.loadingFolders.add(path);
  renderFolderTree();
  let held: DirectoryEntry[] | null = null;
  let shown = 0;
  // A refresh, another workspace or a newer listing of the folder took its
  // place meanwhile: this listing belongs to none of them.
  const current = () => generation === treeState.cacheGeneration && (held === null || treeState.folderChildrenCache.get(path) === held);
  try {
    return await readListingInParts(folderReader(path, explorerState.showIgnoredFolders), (entries, _whole, total) => {
      if (!current()) return false;
      if (path === explorerState.workspacePath) treeView.pending = { folder: path, lines: total - entries.length };
      if (held === null) {
        held = entries;
        treeState.folderChildrenCache.set(path, entries);
        treeState.loadingFolders.delete(path);
        renderFolderTree();
      } else {
        showAddedEntries(path, entries.slice(shown));
      }
      shown = entries.length;
      return true;
    });
  } catch (error) {
    console.warn(`Failed to load directory: ${path}`, error);
    if (treeView.pending.folder === path) treeView.pending = { folder: null, lines: 0 };
    if (current()) {
      treeState.folderChildrenCache.set(path, []);
      treeState.loadingFolders.delete(path);
    }
    renderFolderTree();
    return [];
  }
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
