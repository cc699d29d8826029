// The small modal that asks for the name of a new file or folder, or the new
// name of an entry.
import { el, uiText, type UiTextKey } from "../ui";
import { getSettingsText } from "../settings";
import { treeState } from "./tree-state";

export type PathEntryKind = "new-file" | "new-folder" | "rename";

const PATH_ENTRY_TEXTS: Readonly<Record<PathEntryKind, { title: UiTextKey; label: UiTextKey }>> = {
  "new-file": { title: "contextNewFile", label: "newFileName" },
  "new-folder": { title: "contextNewFolder", label: "newFolderName" },
  rename: { title: "contextRename", label: "renameTo" },
};

/** Resolves with the name (trimmed, never empty) or null when the modal is dismissed. */
export function askPathName(kind: PathEntryKind, initial: string): Promise<string | null> {
  const earlier = treeState.pendingPathEntry;
  treeState.pendingPathEntry = null;
  earlier?.(null);
  const texts = PATH_ENTRY_TEXTS[kind];
  el("path-entry-title").textContent = uiText(texts.title);
  el("path-entry-confirm").textContent = uiText(texts.title);
  el("path-entry-label").textContent = uiText(texts.label);
  el("path-entry-cancel").textContent = getSettingsText("cancel");
  const input = el<HTMLInputElement>("path-entry-input");
  input.value = initial;
  el("path-entry-modal").hidden = false;
  requestAnimationFrame(() => {
    input.focus();
    input.select();
  });
  return new Promise((resolve) => {
    treeState.pendingPathEntry = resolve;
  });
}

/** Closes the modal with this answer; nothing when it is not open. */
export function resolvePathEntry(value: string | null): void {
  const modal = el("path-entry-modal");
  if (modal.hidden) return;
  modal.hidden = true;
  const pending = treeState.pendingPathEntry;
  treeState.pendingPathEntry = null;
  el<HTMLFormElement>("path-entry-dialog").reset();
  pending?.(value);
}
