// The folder search of the explorer: each request carries the next number of
// this window, the native side is told that number first so that any older
// search still walking the disk stops, and only the newest reply is shown.
import { isSamePath } from "../documents";
import { invoke } from "../shell";
import { renderFolderTree } from "./folder-tree";
import { startFolderSearchRequest } from "./search-request";
import { explorerState } from "./state";
import { folderSearchState as search, type DirectoryEntry } from "./tree-state";

const FOLDER_SEARCH_DELAY_MS = 180;

function showNoSearch(): void {
  search.folderSearchPending = false;
  search.folderSearchResults = [];
  renderFolderTree();
}

/** Each input of the field: the search runs once typing has paused. */
export function searchFolderDebounced(text: string): void {
  search.folderSearchQuery = text.trim();
  search.folderResultsExpanded = false;
  const requestId = startFolderSearchRequest();
  if (!explorerState.workspacePath || search.folderSearchQuery === "") {
    showNoSearch();
    return;
  }
  search.folderSearchPending = true;
  search.folderSearchResults = [];
  renderFolderTree();
  search.pendingTimer = setTimeout(() => {
    search.pendingTimer = null;
    void runFolderSearch(requestId);
  }, FOLDER_SEARCH_DELAY_MS);
}

/** Enter in the field, or a rerun after the tree changed: the search runs at once. */
export function searchFolderNow(text: string): Promise<void> {
  search.folderSearchQuery = text.trim();
  search.folderResultsExpanded = false;
  return runFolderSearch(startFolderSearchRequest());
}

async function runFolderSearch(requestId: number): Promise<void> {
  const path = explorerState.workspacePath;
  const query = search.folderSearchQuery;
  const showIgnored = explorerState.showIgnoredFolders;
  const isNewest = () => requestId === search.folderSearchRequestId;
  if (!path || query === "" || !isNewest()) {
    showNoSearch();
    return;
  }
  search.folderSearchPending = true;
  renderFolderTree();
  try {
    const reply = await invoke<DirectoryEntry[]>("search_directory_entries", { path, query, showIgnored, requestId });
    if (isNewest() && isSamePath(explorerState.workspacePath, path)) search.folderSearchResults = reply;
  } catch (error) {
    // An outdated request ends here, most often with the cancellation text.
    if (isNewest()) {
      console.warn("Failed to search folder tree.", error);
      search.folderSearchResults = [];
    }
  }
  if (isNewest()) {
    search.folderSearchPending = false;
    renderFolderTree();
  }
}
