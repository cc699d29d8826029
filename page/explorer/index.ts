// Explorer, folder search and editing tools: the page surface.
//
// Built here: the folder context menu's texts and hiding it; the status bar
// and the shortcut list live in their own modules below. Everything
// marked "not built yet" is a placeholder that does nothing until the
// explorer work replaces it.
import { el, part } from "../editor/elements";
import { invoke } from "../shell/bridge";
import { uiText, type UiTextKey } from "../editor/ui-texts";
import type { SelectionRange } from "../editor/editing/selection";

export { formatShortcutKeys, getPrimaryKeyName, renderShortcutList, shortcutTable } from "./shortcut-list";
export {
  followEditsInStatusBar,
  getDocumentCountText,
  refreshStatusBar,
  renderSyntaxErrorCount,
  updateDocumentButtons,
  updateStatusBar,
  updateSyntaxCheckButton,
} from "./status-bar";
export { formatStatusText, statusTexts } from "./status-texts";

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

/** Clamps the explorer width to 180..520 px and shows the explorer while a folder is open. */
export function applySidebarLayout(): void {
  sidebarState.sidebarWidth = Math.min(520, Math.max(180, Math.round(sidebarState.sidebarWidth)));
  document.documentElement.style.setProperty("--sidebar-width", `${sidebarState.sidebarWidth}px`);
  const visible = String(explorerState.workspacePath !== null);
  part("workspace-shell").dataset.sidebarVisible = visible;
  el("folder-sidebar").dataset.visible = visible;
}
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
export function renderSnippetList(): void {}
/** Not built yet. */
export function renderSymbolsPanel(): void {}
/** Not built yet. */
export function renderFolderTree(): void {}

/** A folder or file of the explorer tree or of the folder search. */
export type FolderEntry = { path: string; name: string; isDirectory: boolean };

/** Explorer width in pixels, and the resizer drag while it runs. */
export const sidebarState = {
  sidebarWidth: 260,
  sidebarResizeDrag: null as { pointerX: number; width: number } | null,
  /** The text of the symbols search field. */
  symbolsFilter: "",
};

/** The last path component, "/" and "\" both counting as separators. */
export function getFolderName(path: string): string {
  const trimmed = path.replace(/[/\\]+$/, "");
  const name = trimmed.split(/[/\\]/).pop() ?? "";
  return name === "" ? path : name;
}

/** Not built yet. */
export async function chooseWorkspaceFolder(): Promise<void> {}
/** Not built yet. */
export function closeWorkspaceFolder(): void {}
/** Not built yet. */
export async function refreshFolderTree(): Promise<void> {}
/** Not built yet. */
export async function reloadFolderTree(): Promise<void> {}
/** Not built yet. */
export function searchFolderDebounced(_text: string): void {}
/** Not built yet. */
export async function searchFolderNow(_text: string): Promise<void> {}
/** Not built yet. */
export function showFolderContextMenu(_event: MouseEvent, _entry: FolderEntry): void {}
/** Not built yet. */
export function runFolderAction(_action: string): void {}
/** Stores the open folder and the explorer width; not waited for. */
export function saveWorkspaceState(): void {
  invoke("save_workspace_state", {
    workspacePath: explorerState.workspacePath,
    sidebarWidth: sidebarState.sidebarWidth,
  }).catch((error) => console.error("Failed to save workspace state.", error));
}
/** Not built yet. */
export function editSnippet(_id: string | null = null): void {}
/** Not built yet. */
export function saveSnippetForm(): void {}
/** Not built yet. */
export function deleteSnippet(): void {}
/** Not built yet. */
export function findOrReplaceNext(): void {}
/** Not built yet. */
export function replaceNext(): void {}
/** Not built yet. */
export function replaceAll(): void {}

// The find panel and the suggestion list, as the editor asks for them.
/** Not built yet: the find panel forgets its matches. */
export function clearSearchMatches(_refresh = true): void {}
/** Not built yet: the find panel's matches, sorted by start; none until it exists. */
export function getSearchMatches(): readonly SelectionRange[] {
  return [];
}
/** Not built yet: the find panel's current match. */
export function getActiveSearchMatch(): SelectionRange | null {
  return null;
}
/** Not built yet: hides the suggestion list. */
export function hideSuggestions(): void {}
/** Not built yet: computes and shows suggestions after 0 ms. */
export function scheduleSuggestions(): void {}
/** Not built yet: whether an input event should open suggestions. */
export function isSuggestTrigger(_event: InputEvent): boolean {
  return false;
}
/** Not built yet: keys taken by an open suggestion list; true when it took this one. */
export function handleSuggestionKey(_event: KeyboardEvent): boolean {
  return false;
}
/** Not built yet: completes a closing tag after "/"; true when it did. */
export function autoCloseTag(): boolean {
  return false;
}
/** Not built yet: page-clock time of the last suggestion request or list move (`suggestNavigatedAt`). */
export function getSuggestNavigatedAt(): number {
  return 0;
}
/** Not built yet: places the suggestion list at the caret. */
export function positionSuggestPanel(_selection: SelectionRange): void {}
