// Documents, windows and session store: the page surface.
//
// Built here: the few text writers that only map interface texts onto
// template elements. Everything marked "not built yet" is a placeholder that
// does nothing until the documents work replaces it.
import { el } from "../editor/elements";
import { formatUiText, uiText, type UiTextKey } from "../editor/ui-texts";

export type FileFingerprint = { length: number; modifiedMs: number | null };
export type CompareSummary = { added: number; removed: number; changed: number };
export type LargeFileChoice = "normal" | "lightweight" | null;

export const documentsState = {
  /** The compare view's counts while it shows them. */
  compareSummary: null as CompareSummary | null,
  /** The drop marker of the tab bar, made once at load. */
  tabDropPlaceholder: null as HTMLDivElement | null,
};

const TAB_MENU_TEXTS: ReadonlyArray<[string, UiTextKey]> = [
  ["save", "tabContextSave"],
  ["save-as", "tabContextSaveAs"],
  ["open-new-window", "tabContextOpenInNewWindow"],
  ["close", "tabContextClose"],
];

export function formatCompareSummary(summary: CompareSummary): string {
  return formatUiText("fileCompareSummary", {
    added: summary.added,
    removed: summary.removed,
    changed: summary.changed,
  });
}

export function applyNoDifferenceTexts(): void {
  el("diff-no-difference-message").textContent = uiText("fileCompareNoDifference");
  el("diff-no-difference-ok").textContent = uiText("ok");
}

export function applyTabContextMenuTexts(): void {
  const menu = el("tab-context-menu");
  for (const [action, key] of TAB_MENU_TEXTS) {
    const button = menu.querySelector<HTMLElement>(`button[data-action="${action}"]`);
    if (button) button.textContent = uiText(key);
  }
}

/** Not built yet: only hides the menu. */
export function hideTabContextMenu(): void {
  el("tab-context-menu").hidden = true;
}

/** Not built yet. */
export function renderTabBar(_refreshWholeStatusBar = true): void {}
/** Not built yet. */
export function updateTabBarOverflow(): void {}
/** Not built yet. */
export async function saveTab(_saveAs = false, _tabId?: string | null): Promise<void> {}
/** Not built yet. */
export function resolveLargeFilePrompt(_choice: LargeFileChoice): void {}
/** Not built yet. */
export function applyCompareTexts(): void {}
/** Not built yet. */
export function applyExternalChangeTexts(): void {}
/** Not built yet. */
export async function listenTabTransfer(): Promise<void> {}
/** Not built yet. */
export async function listenFileOwnership(): Promise<void> {}
/** Not built yet. */
export async function watchExternalChanges(): Promise<void> {}
/** Not built yet. */
export function restoreDetachedTab(): void {}
/** Not built yet. */
export async function watchWindowGeometry(): Promise<void> {}
/** Not built yet. */
export async function loadInitialFiles(): Promise<void> {}
/** Not built yet. */
export async function listenOpenFiles(): Promise<void> {}
/** Not built yet. */
export async function listenFileDrop(): Promise<void> {}
