// The folder search's results in place of the tree: the files, then the
// folders, each group under a header with its count.
import { isSamePath, openDocumentPath } from "../documents";
import { getActiveTab } from "../editor/state";
import { uiText } from "../ui";
import { showFolderContextMenu } from "./folder-menu";
import { isHiddenIgnoredEntry, type FolderEntry } from "./folder-paths";
import { createEntryRow, createMessageRow } from "./folder-rows";
import { renderFolderTree } from "./folder-tree";
import { revealFolderInTree } from "./tree-reveal";
import { explorerState } from "./state";
import { folderSearchState as search } from "./tree-state";

type SearchGroup = "files" | "folders";

function createGroupHeader(group: SearchGroup, count: number): HTMLElement {
  const collapsible = group === "folders";
  const expanded = !collapsible || search.folderResultsExpanded;
  const header = document.createElement(collapsible ? "button" : "div");
  header.className = "folder-search-group-header";
  header.dataset.searchGroup = group;
  header.dataset.collapsible = String(collapsible);
  header.dataset.expanded = String(expanded);
  const parts: Array<[string, string]> = [
    ["folder-search-group-marker", collapsible ? (expanded ? "v" : ">") : ""],
    ["folder-search-group-label", uiText(collapsible ? "treeSearchFolders" : "treeSearchFiles")],
    ["folder-search-group-count", String(count)],
  ];
  for (const [className, text] of parts) {
    const part = document.createElement("span");
    part.className = className;
    part.textContent = text;
    header.append(part);
  }
  if (header instanceof HTMLButtonElement) {
    header.type = "button";
    header.setAttribute("aria-expanded", String(expanded));
    header.addEventListener("click", () => {
      search.folderResultsExpanded = !search.folderResultsExpanded;
      renderFolderTree();
    });
  }
  return header;
}

function onResultClick(entry: FolderEntry): void {
  if (entry.isDirectory) void revealFolderInTree(entry.path);
  else void openDocumentPath(entry.path);
}

export function renderSearchResultRow(entry: FolderEntry): HTMLButtonElement {
  const row = createEntryRow(entry, {
    indent: 8,
    open: false,
    active: isSamePath(entry.path, getActiveTab()?.path),
    onClick: onResultClick,
    onContextMenu: showFolderContextMenu,
  });
  row.classList.add("folder-search-result");
  row.title = entry.path;
  return row;
}

export function renderSearchResults(): HTMLElement[] {
  if (search.folderSearchPending) return [createMessageRow(uiText("loading"), 0)];
  const entries = search.folderSearchResults.filter((entry) => !isHiddenIgnoredEntry(entry, explorerState.showIgnoredFolders));
  if (entries.length === 0) return [createMessageRow(uiText("noSearchResults"), 0)];
  const files = entries.filter((entry) => !entry.isDirectory);
  const folders = entries.filter((entry) => entry.isDirectory);
  const rows: HTMLElement[] = [createGroupHeader("files", files.length), ...files.map(renderSearchResultRow)];
  rows.push(createGroupHeader("folders", folders.length));
  if (search.folderResultsExpanded) rows.push(...folders.map(renderSearchResultRow));
  return rows;
}
