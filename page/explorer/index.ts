// Explorer, folder search and editing tools: the page surface.
//
// Built here: the folder context menu's texts and hiding it. Everything
// marked "not built yet" is a placeholder that does nothing until the
// explorer work replaces it.
import { el } from "../editor/elements";
import { uiText, type UiTextKey } from "../editor/ui-texts";

export type Snippet = { id: string; title: string; content: string };

export const explorerState = {
  /** Ignored folders are listed (stored under `editor.showIgnoredFolders`). */
  showIgnoredFolders: false,
  /** The folder shown in the explorer, or null. */
  workspacePath: null as string | null,
  /** The mode of the find-and-replace panel. */
  replacePanelMode: "replace" as "find" | "replace",
  snippets: [] as Snippet[],
};

const FOLDER_MENU_TEXTS: ReadonlyArray<[string, UiTextKey]> = [
  ["new-file", "contextNewFile"],
  ["new-folder", "contextNewFolder"],
  ["rename", "contextRename"],
  ["delete", "contextDelete"],
  ["reveal", "contextReveal"],
  ["copy-path", "contextCopyPath"],
];

export function applyFolderContextMenuTexts(): void {
  const menu = el("folder-context-menu");
  for (const [action, key] of FOLDER_MENU_TEXTS) {
    const button = menu.querySelector<HTMLElement>(`button[data-action="${action}"]`);
    if (button) button.textContent = uiText(key);
  }
}

export function hideFolderContextMenu(): void {
  el("folder-context-menu").hidden = true;
}

/** Not built yet: no snippets are read from `editor.snippets`. */
export function loadSnippets(): Snippet[] {
  return [];
}

/** Not built yet. */
export function applySidebarLayout(): void {}
/** Not built yet. */
export async function restoreWorkspace(): Promise<void> {}
/** Not built yet. */
export function resolvePathEntry(_value: string | null): void {}
/** Not built yet. */
export function toggleSymbolsPanel(): void {}
/** Not built yet. */
export function openFindPanel(): void {}
/** Not built yet. */
export function openReplacePanel(): void {}
/** Not built yet. */
export function closeReplacePanel(): void {}
/** Not built yet. */
export function showSnippetList(): void {}
/** Not built yet. */
export function applyIgnoredFoldersToggle(): void {}
/** Not built yet. */
export function updateReplaceButtonLabel(): void {}
/** Not built yet. */
export function renderShortcutList(): void {}
/** Not built yet. */
export function renderSnippetList(): void {}
/** Not built yet. */
export function renderSymbolsPanel(): void {}
/** Not built yet. */
export function renderFolderTree(): void {}
/** Not built yet. */
export function refreshStatusBar(): void {}
