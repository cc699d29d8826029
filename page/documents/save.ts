// Writing a tab back to disk (save and save as) and the format choice that
// applies at the next save.
import {
  commitEditorToTab,
  type DocumentEncoding,
  editorState,
  type EditorTab,
  getActiveTab,
  type LineEnding,
  scheduleRender,
} from "../editor";
import { dropDiagnostics } from "../lsp";
import { dialog, invoke } from "../shell";
import { keepEditorView, restoreEditorView, type KeptEditorView } from "./editor-view";
import { writeFileText } from "./file-commands";
import { forgetPathFingerprint, rememberFingerprint } from "./fingerprints";
import { toDisplayPath } from "./paths";
import { scheduleSessionSave } from "./session-save";
import { refreshStatus, updateTabStatus } from "./status";
import { renderTabBar } from "./tab-bar";
import { updateDirtyDot } from "./tab-face";
import { activateTab } from "./tab-switch";
import { encodeForSave, type SaveForm } from "./text-format";

/** The target path for a save as, or null when the dialog was cancelled. */
async function chooseSavePath(tab: EditorTab | null = getActiveTab()): Promise<string | null> {
  if (!tab) return null;
  const defaultPath = tab.path ?? "untitled.txt";
  const chosen = navigator.platform.toLowerCase().startsWith("win")
    ? await invoke<unknown>("choose_save_path", { defaultPath })
    : await dialog.save({ defaultPath, filters: [{ name: "Text", extensions: ["txt", "md", "log"] }] });
  return typeof chosen === "string" ? toDisplayPath(chosen) : null;
}

function reportSaveFailure(path: string, error: unknown): void {
  console.error("Failed to save file.", error);
  window.alert(`Failed to save file.\n\n${path}\n\n${String(error)}`);
}

function restoreKeptView(tab: EditorTab, kept: KeptEditorView | null): void {
  if (kept) restoreEditorView(tab, kept);
}

/**
 * Saves a tab; with the save-as flag, or for a tab without a path, asks for
 * the target first. What is written is one snapshot of text, line ending and
 * encoding, and exactly that snapshot becomes the saved state: keys typed
 * while the write runs stay unsaved.
 */
export async function saveTab(saveAs = false, tabId: string | null = editorState.activeTabId): Promise<void> {
  const tab = editorState.openTabs.find((candidate) => candidate.id === tabId);
  if (!tab || tab.markdownGuide) return;
  const previewShowing = tab.markdownView?.preview === true;
  if (tab.id !== editorState.activeTabId) activateTab(tab.id);
  else if (!previewShowing) commitEditorToTab();
  const kept = previewShowing ? null : keepEditorView(tab);

  const target = saveAs || tab.path === null ? await chooseSavePath(tab) : tab.path;
  if (target === null) {
    restoreKeptView(tab, kept);
    return;
  }
  const path = toDisplayPath(target);
  const oldPath = tab.path;
  const pathChanged = oldPath !== path;
  const form: SaveForm = { text: tab.text, lineEnding: tab.lineEnding, encoding: tab.encoding };
  try {
    await writeFileText(path, encodeForSave(form));
  } catch (error) {
    reportSaveFailure(path, error);
    restoreKeptView(tab, kept);
    return;
  }
  tab.path = path;
  if (pathChanged && oldPath !== null) forgetPathFingerprint(oldPath);
  await rememberFingerprint(path);
  tab.savedText = form.text;
  tab.savedLineEnding = form.lineEnding;
  tab.savedEncoding = form.encoding;
  if (pathChanged) {
    dropDiagnostics(tab);
    renderTabBar();
    scheduleRender(0, true, "document-change");
  } else {
    updateDirtyDot(tab);
  }
  updateTabStatus(tab);
  scheduleSessionSave();
  restoreKeptView(tab, kept);
}

export type DocumentFormatChoice = { encoding?: DocumentEncoding; lineEnding?: LineEnding };

/** A choice of the format panel; the text itself changes only when saved. */
export function setDocumentFormat(choice: DocumentFormatChoice): void {
  const tab = getActiveTab();
  if (!tab) return;
  if (choice.encoding !== undefined) tab.encoding = choice.encoding;
  if (choice.lineEnding !== undefined) tab.lineEnding = choice.lineEnding;
  renderTabBar();
  refreshStatus();
  scheduleSessionSave();
}
