// The explorer: the page surface.
//
// The folder tree, its workspace, its menu and the folder search live in
// their own modules below.
export { explorerState, sidebarState } from "./state";
export { getFolderName } from "./folder-paths";
export { applySidebarLayout, saveWorkspaceState } from "./workspace-layout";
export { chooseWorkspaceFolder, closeWorkspaceFolder, openWorkspaceFolder, restoreWorkspace } from "./workspace";
export { markActiveFileInTree, renderFolderTree } from "./folder-tree";
export { refreshFolderTree, reloadFolderTree } from "./tree-reload";
export { searchFolderDebounced, searchFolderNow } from "./folder-search";
export { applyFolderContextMenuTexts, hideFolderContextMenu, showFolderContextMenu } from "./folder-menu-view";
export { runFolderAction } from "./folder-menu";
export { resolvePathEntry } from "./path-entry";
export { applyIgnoredFoldersToggle } from "./ignored-toggle";
