// State of the explorer subsystem that several of its modules and the page
// read. Written only by the explorer modules.
export const explorerState = {
  /** Ignored folders are listed (stored under `editor.showIgnoredFolders`). */
  showIgnoredFolders: false,
  /** The folder shown in the explorer, or null. */
  workspacePath: null as string | null,
};

/** Explorer width in pixels, and the resizer drag while it runs. */
export const sidebarState = {
  sidebarWidth: 260,
  sidebarResizeDrag: null as { pointerX: number; width: number } | null,
};
