// What the documents and the editor tell the explorer, the tool panels and
// the status bar (the status bar follows the text and the caret) and ask of
// them (find matches, the closing tag a "/" completes). The panels follow
// the editor's events; the editor asks them questions through its hooks.
import { connectDocumentsToPage } from "../../documents";
import { connectEditorHooks } from "../../editor";
import {
  closingTagAt,
  followEditorInSuggestions,
  followEditsInFindPanel,
  followEditsInSymbolsPanel,
  getActiveSearchMatch,
  getSearchMatches,
} from "../../tools";
import { hideFolderContextMenu, markActiveFileInTree, openWorkspaceFolder } from "../../explorer";
import { refreshStatusBar, updateStatusBar } from "../../status";

/**
 * What the documents tell the panels: the status bar and the tree's mark
 * follow the tabs, the folder menu closes, a dropped folder becomes the
 * workspace.
 */
export function connectPanelsToDocuments(): void {
  connectDocumentsToPage({
    refreshStatusBar,
    updateStatusBar,
    hideFolderContextMenu,
    markActiveFileInTree,
    openWorkspaceFolder,
  });
}

let stopFollowing: (() => void) | null = null;

/** The panels follow the editor's events and answer its questions; connecting again replaces the earlier connection. */
export function connectPanelsToEditor(): void {
  stopFollowing?.();
  const stops = [followEditsInSymbolsPanel(), followEditsInFindPanel(), followEditorInSuggestions()];
  stopFollowing = () => {
    for (const stop of stops) stop();
  };
  connectEditorHooks({
    getSearchMatches,
    getActiveSearchMatch,
      closingTagAt,
  });
}
