// Test helper: a fresh explorer on the documents' shell stand-in, and
// folder listings answered from a table. Used with
//   vi.mock("../shell", async () => (await import("./test-native")).shellMock());
//   vi.mock("../editor", async (importOriginal) => (await import("./test-native")).editorMock(await importOriginal()));
import { answer, resetDocumentsTest } from "./test-native";
import { connectDocumentsToEditor } from "../documents/wiring";
import { explorerState, sidebarState } from "../explorer/state";
import { clearFolderCache, clearFolderSearch, folderSearchState, treeState, type DirectoryEntry } from "../explorer/tree-state";
import { connectPanelsToDocuments } from "../app/wiring/panel-hooks";

export function resetExplorerTest(): void {
  resetDocumentsTest();
  connectDocumentsToEditor();
  connectPanelsToDocuments();
  explorerState.workspacePath = null;
  explorerState.showIgnoredFolders = false;
  sidebarState.sidebarWidth = 260;
  sidebarState.sidebarResizeDrag = null;
  clearFolderCache();
  treeState.expandedFolders.clear();
  treeState.folderTreeRefreshing = false;
  treeState.folderContextTarget = null;
  treeState.pendingPathEntry = null;
  clearFolderSearch();
  if (folderSearchState.pendingTimer !== null) clearTimeout(folderSearchState.pendingTimer);
  folderSearchState.pendingTimer = null;
  folderSearchState.folderSearchRequestId = 0;
  answer("cancel_directory_search", null);
  answer("save_workspace_state", null);
}

/** An entry of a listing; a name ending in "/" is a folder. */
export function entry(folder: string, name: string): DirectoryEntry {
  const isDirectory = name.endsWith("/");
  const bare = isDirectory ? name.slice(0, -1) : name;
  return { path: `${folder}/${bare}`, name: bare, isDirectory, hasChildren: isDirectory };
}

/**
 * The folder listing commands answer each folder of the table in its order,
 * in parts of the asked sizes as the native side does; other folders fail.
 */
export function answerListings(listings: Record<string, string[]>): void {
  answerListingParts(({ path }) => {
    const names = listings[String(path)];
    if (!names) throw "Path is not a directory.";
    return names.map((name) => entry(String(path), name));
  });
}

/** `directory_children_start` answers the first part of what `list` gives; the rest comes through `directory_children_part`. */
export function answerListingParts(list: (args: Record<string, unknown>) => DirectoryEntry[] | Promise<DirectoryEntry[]>): void {
  const held = new Map<number, { entries: DirectoryEntry[]; next: number }>();
  let lastId = 0;
  const take = (id: number, count: number) => {
    const listing = held.get(id)!;
    const end = Math.min(listing.entries.length, listing.next + Math.max(1, count));
    const part = { listing: end < listing.entries.length ? id : null, total: listing.entries.length, entries: listing.entries.slice(listing.next, end) };
    listing.next = end;
    if (part.listing === null) held.delete(id);
    return part;
  };
  answer("directory_children_start", async (args: Record<string, unknown>) => {
    lastId += 1;
    held.set(lastId, { entries: await list(args), next: 0 });
    return take(lastId, Number(args.count));
  });
  answer("directory_children_part", ({ listing, count }: Record<string, unknown>) => {
    if (!held.has(Number(listing))) throw "The folder listing is no longer held.";
    return take(Number(listing), Number(count));
  });
}

/** What the tree shows, one line per row: folders with their marker, message rows in brackets. */
export function treeLines(): string[] {
  const tree = document.getElementById("folder-tree") as HTMLElement;
  return [...tree.children].map((row) => {
    const element = row as HTMLElement;
    const depth = `${element.style.paddingLeft}`;
    if (element.classList.contains("folder-tree-message")) return `${depth} [${element.textContent}]`;
    if (element.classList.contains("folder-search-group-header")) return `# ${element.textContent}`;
    const marker = element.querySelector(".folder-tree-marker")?.textContent ?? "";
    return `${depth} ${marker}${marker ? " " : ""}${element.querySelector(".folder-tree-name")?.textContent}`;
  });
}
