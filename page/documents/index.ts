// Documents, windows and session store: the page surface.
export type {
  CompareSummary,
  LargeFileChoice,
  PathKind,
  SavedTabState,
  SavedTabViewState,
} from "./types";
export { documentsState } from "./state";

export { fingerprintKey, getBaseName, isPathInside, isSamePath, toDisplayPath } from "./paths";
export {
  applyLineEnding,
  encodeForSave,
  formatByteSize,
  getEncodingLabel,
  getLineEndingName,
  LARGE_FILE_BYTES,
  parseLineEndingName,
  SUPPORTED_FILE_EXTENSIONS,
} from "./text-format";
export { readFileByteLength, readFileText, readFingerprint, readPathKind } from "./file-commands";
export { forgetPathFingerprint, rememberFingerprint } from "./fingerprints";
export { applyLargeFilePromptTexts, askLargeFileMode, resolveLargeFilePrompt } from "./large-file-prompt";
export {
  listenFileDrop,
  listenOpenFiles,
  openDocumentPath,
  openDocumentPaths,
  openDroppedPaths,
  showOpenDialog,
} from "./open";
export { chooseSavePath, saveTab, setDocumentFormat } from "./save";
export { captureEditorView, restoreEditorView } from "./editor-view";
export { closeEmptyWindow, closeTab, closeTabsUnderPath, isEditorWindowLabel } from "./close";
export { renderTabBar } from "./tab-bar";
export {
  getTabTitle,
  markActiveTabButton,
  scrollActiveTabIntoView,
  updateDirtyDot,
  updateTabBarOverflow,
} from "./tab-face";
export { activateTab, finishPendingTabSwitch, selectTab } from "./tab-switch";
export { applyTabContextMenuTexts, hideTabContextMenu, showTabContextMenu } from "./tab-menu-view";
export { runTabContextAction } from "./tab-menu";
export { reorderTab, updateTabDragVisual } from "./tab-drag";
export { normalizeSavedTab, toSavedTabState } from "./saved-tabs";
export {
  flushSessionSave,
  runSessionSave,
  saveSession,
  scheduleSessionSave,
} from "./session-save";
export { followEditsInDocuments } from "./follow-edits";
export { beginStartReads, loadInitialFiles, readSavedSession, restoreSession } from "./session-restore";
export { watchWindowGeometry } from "./window-geometry";
export {
  registerDocumentListeners,
  wireCompareView,
  wireExternalChangePrompt,
  wireFileButtons,
  wireFormatSelects,
  wireLargeFilePrompt,
  wireTabContextMenu,
} from "./wiring";
export { applyNoDifferenceTexts, formatCompareSummary } from "./compare-texts";
export { applyCompareTexts } from "./compare-view";
export {
  announceTabClaim,
  listenFileOwnership,
  queryFileOwner,
  removeTabFromWindow,
  requestFocusFileTab,
} from "./ownership-wiring";
export {
  detachTabToNewWindow,
  dropTabOutside,
  findWindowUnderCursor,
  listenTabTransfer,
  moveTabToWindow,
  restoreDetachedTab,
} from "./tab-transfer";
export { applyExternalChangeTexts } from "./external-queue";
export {
  checkActiveTabForExternalChange,
  checkTabsForExternalChanges,
  watchExternalChanges,
} from "./external-changes";
export { closeCompareView, compareWithFile, compareWithPath, openCompareView } from "./compare-view";
export { connectDocumentsToPage } from "./page-hooks";
export { connectDocumentsToEditor } from "./wiring";
export { repointTabsUnderPath } from "./rename-tabs";
