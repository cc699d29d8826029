// The numbering of this window's folder searches: a new request outdates
// every earlier one, and the native side is told so that a search still
// walking the disk stops.
import { invoke } from "../shell";
import { folderSearchState as search } from "./tree-state";

function clearPendingTimer(): void {
  if (search.pendingTimer !== null) clearTimeout(search.pendingTimer);
  search.pendingTimer = null;
}

/** Outdates every earlier request of this window; answers the new number. */
export function startFolderSearchRequest(): number {
  clearPendingTimer();
  search.folderSearchRequestId += 1;
  const requestId = search.folderSearchRequestId;
  invoke("cancel_directory_search", { requestId }).catch((error) => {
    if (requestId === search.folderSearchRequestId) console.warn("Failed to cancel the previous folder search.", error);
  });
  return requestId;
}
