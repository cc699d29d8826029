// The status-bar calls of this folder, kept as one import site for its many
// callers; the status bar itself belongs to the editing tools.
import type { EditorTab } from "../editor";
import { documentsPageHooks } from "./page-hooks";

/** The whole status bar, the format selects included. */
export function refreshStatus(): void {
  documentsPageHooks.refreshStatusBar();
}

/** The fields of one tab when it is the active one; the selects stay. */
export function updateTabStatus(tab: EditorTab): void {
  documentsPageHooks.updateStatusBar(tab);
}
