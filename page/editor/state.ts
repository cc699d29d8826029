// Page-wide state of the editor frame, written only by the editor modules.
import type { EditorTab } from "./tab-record";

export const editorState = {
  /** The window's tabs in tab-bar order. Replaced as a whole by some operations. */
  openTabs: [] as EditorTab[],
  /** Id of the tab shown in the editor, null exactly when there is no tab. */
  activeTabId: null as string | null,
  /** Whether the minimap is wanted (stored under `editor.minimapVisible`). */
  minimapVisible: true,
  /** True in a window opened for a tab dragged out of another window. */
  isDetachedWindow: false,
  /** Drawing context of an unattached canvas, held for text measurement. */
  measureContext: null as CanvasRenderingContext2D | null,
  /** Counts render-loader requests; only the current value may hide it. */
  renderLoaderToken: 0,
  /** True from the start of a tab show until its second animation frame (written by the view's tab show). */
  tabSwitchInProgress: false,
};

/** The tab shown in the editor, or null. */
export function getActiveTab(): EditorTab | null {
  const { activeTabId, openTabs } = editorState;
  return openTabs.find((tab) => tab.id === activeTabId) ?? null;
}
