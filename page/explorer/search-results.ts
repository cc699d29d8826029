// The folder search's results in place of the tree: the files, then the
// folders, each group under a header with its count.
import { isSamePath, openDocumentPath } from "../documents";
import { getActiveTab } from "../editor";
import { uiText } from "../ui";
import { showFolderContextMenu } from "./folder-menu-view";
import { isHiddenIgnoredEntry, type FolderEntry } from "./folder-paths";
import { createEntryRow, createMessageRow } from "./folder-rows";
import { explorerState } from "./state";
import { folderSearchState as search } from "./tree-state";

/** What the tree that shows the results does for them. */
export type SearchResultActions = {
  /** Draws the tree again: the folders group opened or closed. */
  rerender(): void;
  /** A folder of the results was clicked. */
  onFolderClick(path: string): void;
};

type SearchGroup = "files" | "folders";

function createGroupHeader(group: SearchGroup, count: number, actions: SearchResultActions): HTMLElement {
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
      actions.rerender();
    });
  }
  return header;
}

function renderSearchResultRow(entry: FolderEntry, actions: SearchResultActions): HTMLButtonElement {
  const row = createEntryRow(entry, {
    indent: 8,
    open: false,
    active: isSamePath(entry.path, getActiveTab()?.path),
    onClick: (clicked) => {
      if (clicked.isDirectory) actions.onFolderClick(clicked.path);
      else void openDocumentPath(clicked.path);
    },
    onContextMenu: showFolderContextMenu,
  });
  row.classList.add("folder-search-result");
  row.title = entry.path;
  return row;
}

export function renderSearchResults(actions: SearchResultActions): HTMLElement[] {
  if (search.folderSearchPending) return [createMessageRow(uiText("loading"), 0)];
  const entries = search.folderSearchResults.filter((entry) => !isHiddenIgnoredEntry(entry, explorerState.showIgnoredFolders));
  if (entries.length === 0) return [createMessageRow(uiText("noSearchResults"), 0)];
  const files = entries.filter((entry) => !entry.isDirectory);
  const folders = entries.filter((entry) => entry.isDirectory);
  const row = (entry: FolderEntry) => renderSearchResultRow(entry, actions);
  const rows: HTMLElement[] = [createGroupHeader("files", files.length, actions), ...files.map(row)];
  rows.push(createGroupHeader("folders", folders.length, actions));
  if (search.folderResultsExpanded) rows.push(...folders.map(row));
  return rows;
}
