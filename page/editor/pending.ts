// Editor functions that the frame calls but that are not built yet. Each one
// does nothing (or answers "nothing done") until its real module replaces it
// here, so callers keep one import site.
import type { EditorTab } from "./tab-record";

export type TabViewTargets = {
  highlightLayer: HTMLElement;
  lineNumbers: HTMLElement;
  minimapContent: HTMLElement;
};

export type SelectionRange = { start: number; end: number };

/** Registers the highlighting grammars. Built with the viewport/editing work. */
export function buildHighlightRegistry(): void {}

/** Makes the shared tab view from the template's layers. Built with the viewport/editing work. */
export function initSharedTabView(_targets: TabViewTargets): void {}

/** Publishes the persistent view limits and counts. Built with the viewport/editing work. */
export function publishPersistentViewStats(): void {}

/** Loads a tab into the editor. Built with the viewport/editing work. */
export function showTabInEditor(_tab: EditorTab): void {}

/** Keeps the active tab's view before another tab becomes active. Built with the viewport/editing work. */
export function parkActiveTabView(): void {}

/** Applies the long-line setting to the page. Built with the viewport/editing work. */
export function applyLineWrapMode(): void {}

/** Shows or hides the minimap. Built with the viewport/editing work. */
export function applyMinimapVisibility(_layout = true): void {}

/** Registers the text areas', gutter's and minimap's listeners. Built with the viewport/editing work. */
export function registerEditingCoreListeners(): void {}

/** Copies the input line's selection into the document. Built with the viewport/editing work. */
export function syncInputLineSelection(): SelectionRange | null {
  return null;
}

/** Hides the input-line editor and its overlays. Built with the viewport/editing work. */
export function hideInputLineEditor(): void {}

/** Synchronises the selection in the next frame. Built with the viewport/editing work. */
export function scheduleSelectionSync(): void {}

/** Aligns operators of the selected lines. Built with the viewport/editing work. */
export function alignSelectedOperators(): void {}

/** Undoes the last edit of the active tab; false when nothing was done. Built with the viewport/editing work. */
export function undoLastEdit(): boolean {
  return false;
}

/** Redoes the last undone edit; false when nothing was done. Built with the viewport/editing work. */
export function redoLastEdit(): boolean {
  return false;
}

/** Moves the caret to the end of its line. Built with the viewport/editing work. */
export function goToLineEnd(): void {}

/** Moves the caret to the end of the document. Built with the viewport/editing work. */
export function goToFileEnd(): void {}

/** Comments or uncomments the selected lines. Built with the viewport/editing work. */
export function toggleLineComments(): void {}

/** Adds a caret at the next match of the selection. Built with the viewport/editing work. */
export function addNextMatchSelection(): void {}

/** Writes the indentation-conversion panel's texts. Built with the viewport/editing work. */
export function applyIndentConvertTexts(): void {}
