// Surfaces of features that are built later, called here so the roads of
// this folder are complete. Each placeholder answers "nothing happened"; the
// feature's own module replaces it by a re-export.
import type { EditorTab } from "../editor/tab-record";

// ---- File ownership across windows (documents, built next) ----

/** The label of another window that has the path open, or null. Placeholder: no owner. */
export async function queryFileOwner(_path: string): Promise<string | null> {
  return null;
}

/** Asks the owning window to bring its tab of the path to the front. Placeholder. */
export async function requestFocusFileTab(_ownerLabel: string, _path: string): Promise<void> {}

// ---- Tab dragging and detached windows (documents, built next) ----

/** Opens the tab in a new window of its own. Placeholder: the tab stays. */
export async function detachTabToNewWindow(_tabId: string): Promise<void> {}

/** A tab drag ended outside the page: move or detach it. Placeholder: the tab stays. */
export async function dropTabOutside(_tabId: string): Promise<void> {}

/** Shows or moves the always-on-top preview window of a dragged tab. Placeholder. */
export function showDragPreviewWindow(_tab: EditorTab): void {}

/** Closes the drag preview window. Placeholder. */
export function closeDragPreviewWindow(): void {}

// ---- External changes (documents, built next) ----

/** Compares the tabs' files with their remembered fingerprints. Placeholder. */
export function checkTabsForExternalChanges(_tabs: readonly EditorTab[]): void {}

// ---- Markdown view (Markdown preview) ----

/** Wraps a .md tab's button in its view toggle; answers the element to insert. Placeholder: the button. */
export function addMarkdownTabToggle(_tab: EditorTab, button: HTMLElement): HTMLElement {
  return button;
}

// ---- Explorer ----

/** Marks the active tab's file in the folder tree. Placeholder. */
export function markActiveFileInTree(): void {}

/** Opens a folder as the workspace. Placeholder. */
export async function openWorkspaceFolder(_path: string): Promise<void> {}

/** The built-in guide's title in the interface language; null until the guide exists. */
export function getGuideTitle(): string | null {
  return null;
}

// ---- Start steps of the features above (documents, built next) ----

/** Texts of the compare view. Placeholder. */
export function applyCompareTexts(): void {}
/** Texts of the external-change prompt. Placeholder. */
export function applyExternalChangeTexts(): void {}
/** Receives tabs moved here from other windows. Placeholder. */
export async function listenTabTransfer(): Promise<void> {}
/** Answers other windows' questions about open files. Placeholder. */
export async function listenFileOwnership(): Promise<void> {}
/** Notices changes on disk of open files. Placeholder. */
export async function watchExternalChanges(): Promise<void> {}
/** Takes the tab handed to a detached window. Placeholder. */
export function restoreDetachedTab(): void {}
