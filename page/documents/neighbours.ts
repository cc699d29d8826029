// Surfaces of features that are built later, called here so the roads of
// this folder are complete. Each placeholder answers "nothing happened"; the
// feature's own module replaces it by a re-export.

// ---- File ownership across windows, tab dragging and detached windows ----
export { queryFileOwner, requestFocusFileTab } from "./ownership-wiring";
export { closeDragPreviewWindow, detachTabToNewWindow, dropTabOutside, showDragPreviewWindow } from "./tab-transfer";

// ---- External changes and the compare view ----
export { applyExternalChangeTexts, checkTabsForExternalChanges, watchExternalChanges } from "./external-changes";
export { applyCompareTexts } from "./compare-view";

// ---- Start steps of the features above (documents, built next) ----

export { listenFileOwnership } from "./ownership-wiring";
export { listenTabTransfer, restoreDetachedTab } from "./tab-transfer";
