// What the documents tell, and ask of, the page around them: the explorer's
// status bar, folder menu and tree, and the toolbar's popovers. The
// page connects them when it starts; until then nothing else is told.
import type { EditorTab } from "../editor";

export const documentsPageHooks = {
  /** Closes the toolbar's popovers and panels: the compare view or its modal covers them. */
  closePopovers: (): void => {},
  /** The status bar shows the active tab again. */
  refreshStatusBar: (): void => {},
  /** The status bar follows a change of the tab (when it is the active one). */
  updateStatusBar: (_tab: EditorTab): void => {},
  /** The folder menu closes: the tab menu opens. */
  hideFolderContextMenu: (): void => {},
  /** A dropped folder becomes the explorer's workspace. */
  openWorkspaceFolder: async (_path: string): Promise<void> => {},
  /** The explorer marks the active tab's file. */
  markActiveFileInTree: (): void => {},
};

export function connectDocumentsToPage(hooks: Partial<typeof documentsPageHooks>): void {
  Object.assign(documentsPageHooks, hooks);
}
