// Test helper: a fresh explorer on the documents' shell stand-in, and
// folder listings answered from a table. Used with
//   vi.mock("../shell", async () => (await import("./test-native")).shellMock());
//   vi.mock("../editor", async () => (await import("./test-native")).editorMock());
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

/** `directory_children` answers each folder of the table in its order; other folders fail. */
export function answerListings(listings: Record<string, string[]>): void {
  answer("directory_children", ({ path }: Record<string, unknown>) => {
    const names = listings[String(path)];
    if (!names) throw "Path is not a directory.";
    return names.map((name) => entry(String(path), name));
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
