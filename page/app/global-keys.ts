// The document's capture-phase key handler: Escape for modals first, then
// the shortcuts that work wherever the focus is.
import { saveTab, resolveLargeFilePrompt } from "../documents";
import { openFindPanel, openReplacePanel, toggleSymbolsPanel } from "../tools";
import { resolvePathEntry } from "../explorer";
import { resolveLspInstallModal } from "../lsp";
import { closeContactForm, closeUpdateModal } from "../online";
import { cancelNonMonospaceFont, closeDistributionSuccessModal } from "../settings";
import { el, isShown, matchGlobalShortcut, pickEscapeModal, type EscapeModal, type ShortcutAction } from "../ui";
import {
  addNextMatchSelection,
  alignSelectedOperators,
  getActiveTab,
  goToFileEnd,
  goToLineEnd,
  isEditorFocused,
  isInputLineFocused,
  isPreviewFocused,
  redoLastEdit,
  scheduleSelectionSync,
  setDocumentSelection,
  syncInputLineSelection,
  toggleLineComments,
  undoLastEdit,
} from "../editor";

const ESCAPE_ANSWERS: Readonly<Record<EscapeModal, () => void>> = {
  "large-file-modal": () => resolveLargeFilePrompt(null),
  "lsp-install-modal": () => resolveLspInstallModal(false),
  "non-monospace-font-modal": () => cancelNonMonospaceFont(),
  "app-update-modal": () => closeUpdateModal(),
  "distribution-settings-success-modal": () => closeDistributionSuccessModal(),
  "contact-modal": () => closeContactForm(),
  "path-entry-modal": () => resolvePathEntry(null),
};

/** Selects the whole document from the input line, in #editor and the tab. */
function selectWholeDocument(): void {
  const tab = getActiveTab();
  if (!tab) return;
  const editor = el<HTMLTextAreaElement>("editor");
  editor.focus({ preventScroll: true });
  // The view hides the input line: the selection spans every line.
  setDocumentSelection(0, tab.text.length, "none", "hide");
  scheduleSelectionSync();
}

const SHORTCUT_ACTIONS: Readonly<Record<ShortcutAction, () => void>> = {
  alignSelection: () => alignSelectedOperators(),
  redo: () => void redoLastEdit(),
  selectWholeDocument,
  undo: () => void undoLastEdit(),
  goToLineEnd: () => goToLineEnd(),
  goToFileEnd: () => goToFileEnd(),
  save: () => void saveTab(),
  find: () => openFindPanel(),
  replace: () => openReplacePanel(),
  symbols: () => toggleSymbolsPanel(),
  toggleLineComments: () => toggleLineComments(),
  addNextMatch: () => addNextMatchSelection(),
};

export function handleGlobalKeydown(event: KeyboardEvent): void {
  if (el<HTMLDialogElement>("markdown-image-dialog").open) return;

  if (event.key === "Escape") {
    const modal = pickEscapeModal(isShown);
    if (modal) {
      event.preventDefault();
      ESCAPE_ANSWERS[modal]();
      return;
    }
  }

  const inputLineFocused = isInputLineFocused();
  const focus = { editorFocused: isEditorFocused(), previewFocused: isPreviewFocused(), inputLineFocused };
  if (inputLineFocused) syncInputLineSelection();

  const action = matchGlobalShortcut(event, focus);
  if (!action) return;
  event.preventDefault();
  SHORTCUT_ACTIONS[action]();
}
