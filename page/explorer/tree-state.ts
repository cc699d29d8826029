// State of the folder tree and of the folder search of this window. Written
// only by the explorer's tree, search and workspace modules.
import type { FolderEntry } from "./folder-paths";

/** A folder listing or search hit as the native side answers it. */
export type DirectoryEntry = FolderEntry & { hasChildren: boolean };

export const treeState = {
  /** Children of each folder as last loaded. */
  folderChildrenCache: new Map<string, DirectoryEntry[]>(),
  /** Raised whenever the cache is emptied, so a listing asked for before then is not stored. */
  cacheGeneration: 0,
  /** Expanded folders, in the order they were expanded; the workspace folder always. */
  expandedFolders: new Set<string>(),
  /** Folders whose children are being loaded. */
  loadingFolders: new Set<string>(),
  /** The refresh button's reload is running. */
  folderTreeRefreshing: false,
  /** The entry of the open folder menu. */
  folderContextTarget: null as FolderEntry | null,
  /** Resolver of the open name modal. */
  pendingPathEntry: null as ((value: string | null) => void) | null,
};

export const folderSearchState = {
  /** The trimmed text of the search field; empty: the tree shows. */
  folderSearchQuery: "",
  /** The last accepted reply: files first, then folders. */
  folderSearchResults: [] as DirectoryEntry[],
  /** A search waits for its delay or its reply. */
  folderSearchPending: false,
  /** The "Folders" group is open. */
  folderResultsExpanded: false,
  /** The newest request number of this window. */
  folderSearchRequestId: 0,
  /** The delay of a typed search. */
  pendingTimer: null as ReturnType<typeof setTimeout> | null,
};

/** Forgets every listing; listings already on their way are dropped when they come. */
export function clearFolderCache(): void {
  treeState.folderChildrenCache.clear();
  treeState.loadingFolders.clear();
  treeState.cacheGeneration += 1;
}

/** The search shows nothing and waits for nothing. */
export function clearFolderSearch(): void {
  folderSearchState.folderSearchQuery = "";
  folderSearchState.folderSearchResults = [];
  folderSearchState.folderSearchPending = false;
  folderSearchState.folderResultsExpanded = false;
}
