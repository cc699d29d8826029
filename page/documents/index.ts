// Documents, windows and session store: the page surface.
export { documentsState } from "./state";
export { isPathInside, isSamePath } from "./paths";
export { getEncodingLabel, getLineEndingName } from "./text-format";
export { applyLargeFilePromptTexts, resolveLargeFilePrompt } from "./large-file-prompt";
export { listenFileDrop, listenOpenFiles, openDocumentPath, openUntitledTab } from "./open";
export { saveTab } from "./save";
export { captureEditorView } from "./editor-view";
export { closeTabsUnderPath } from "./close";
export { renderTabBar } from "./tab-bar";
export { getTabTitle, updateTabBarOverflow } from "./tab-face";
export { activateTab, finishPendingTabSwitch } from "./tab-switch";
export { applyTabContextMenuTexts, hideTabContextMenu } from "./tab-menu-view";
export { scheduleSessionSave } from "./session-save";
export { followEditsInDocuments } from "./follow-edits";
export { beginStartReads, loadInitialFiles, startFileAsked, takeStartAppState } from "./session-restore";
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
export { listenFileOwnership } from "./ownership-wiring";
export { listenTabTransfer, restoreDetachedTab } from "./tab-transfer";
export { applyExternalChangeTexts } from "./external-queue";
export { watchExternalChanges } from "./external-changes";
export { connectDocumentsToPage } from "./page-hooks";
export { connectShownTabs, onShownTabsChange } from "./shown-tabs";
export { connectDocumentsToEditor } from "./wiring";
export { repointTabsUnderPath } from "./rename-tabs";
