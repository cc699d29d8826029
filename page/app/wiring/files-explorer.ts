// File commands, the explorer header, the status bar, the minimap header,
// the folder search and the context menus.
import {
  applyIgnoredFoldersToggle,
  chooseWorkspaceFolder,
  closeWorkspaceFolder,
  explorerState,
  getFolderName,
  refreshFolderTree,
  reloadFolderTree,
  runFolderAction,
  searchFolderDebounced,
  searchFolderNow,
  showFolderContextMenu,
} from "../../explorer";
import { openUntitledTab, wireFileButtons, wireFormatSelects, wireTabContextMenu } from "../../documents";
import { getDiagnosticsTool, getLspToolForTab, openLspPanel, runSyntaxCheck } from "../../lsp";
import { openMarkdownGuide } from "../../markdown";
import { el } from "../../ui";
import { getActiveTab, getFileExtension, refreshMinimap, setMinimapWanted } from "../../editor";
import { logged, on, onEnter, stopping } from "./listen";

/** The status bar's check button: the Markdown guide, the syntax check or the language tools. */
function onSyntaxCheckButton(): void {
  const tab = getActiveTab();
  if (!tab || tab.markdownGuide) return;
  if (getFileExtension(tab.path) === "md") {
    openMarkdownGuide(tab);
    return;
  }
  if (getDiagnosticsTool(tab)) {
    void runSyntaxCheck(true);
    return;
  }
  const tool = getLspToolForTab(tab);
  if (tool) openLspPanel(tool);
}

function onFolderTreeContextMenu(event: MouseEvent): void {
  const path = explorerState.workspacePath;
  if (!path) return;
  if (event.target instanceof Element && event.target.closest(".folder-tree-row")) return;
  showFolderContextMenu(event, { path, name: getFolderName(path), isDirectory: true });
}

/** The `data-action` of the menu button that was clicked, if any. */
function clickedAction(event: MouseEvent): string | null {
  const button = event.target instanceof Element ? event.target.closest<HTMLElement>("button[data-action]") : null;
  return button?.dataset.action ?? null;
}

export function registerFileAndExplorerListeners(): void {
  on("new-file", "click", () => openUntitledTab());
  wireFileButtons();
  on("open-folder", "click", logged(chooseWorkspaceFolder, "Failed to open the folder."));
  on("close-folder", "click", () => closeWorkspaceFolder());
  on("refresh-folder-tree", "click", logged(refreshFolderTree, "Failed to refresh the folder tree."));
  on("toggle-ignored-folders", "click", () => {
    explorerState.showIgnoredFolders = !explorerState.showIgnoredFolders;
    applyIgnoredFoldersToggle();
    void reloadFolderTree();
  });
  on("syntax-check-button", "click", stopping(onSyntaxCheckButton));
  on(
    "format-status-button",
    "click",
    stopping(() => {
      if (getActiveTab()) el("format-panel").hidden = !el("format-panel").hidden;
    }),
  );
  wireFormatSelects();
  on("minimap-open", "click", () => setMinimapWanted(true));
  on("refresh-minimap", "click", stopping(() => void refreshMinimap()));
  on("minimap-close", "click", stopping(() => setMinimapWanted(false)));
  on("folder-search-input", "input", (event) => searchFolderDebounced((event.target as HTMLInputElement).value));
  onEnter("folder-search-input", (field) => void searchFolderNow(field.value));
  on("folder-tree", "contextmenu", onFolderTreeContextMenu);
  on("folder-context-menu", "click", (event) => {
    const action = clickedAction(event);
    if (action) runFolderAction(action);
  });
  wireTabContextMenu();
}
