// Tabs moving between windows and file ownership: the pure logic.
export {
  detachedTabStorageKey,
  detachedWindowLabel,
  isEditorWindowLabel,
  makeWindowId,
  readDetachedTabId,
  tabPreviewWindowLabel,
} from "./window-labels";
export { computeDetachedWindowPlacement, detachedWindowOptions, type PlacementGeometry } from "./placement";
export { findWindowAt } from "./window-hit";
export {
  buildTabPreviewUrl,
  dragPreviewPosition,
  hasPassedDragThreshold,
  isOutsideViewport,
  tabPreviewWindowOptions,
} from "./drag-preview";
export {
  DETACHED_TAB_REQUEST_EVENT,
  DETACHED_TAB_REQUEST_TIMEOUT_MS,
  readDetachedTabRequest,
  storeDetachedTabHandoff,
  takeDetachedTabHandoff,
} from "./handoff";
export { acceptTabTransfer, buildTabTransfer, decideReceivedTab, planTabRemoval, RECEIVE_TAB_EVENT } from "./receive";
export {
  answerOpenFileQuery,
  DETACH_CONFIRM_TIMEOUT_MS,
  decideTabClaim,
  findTabOfPath,
  FOCUS_FILE_TAB_EVENT,
  isAnswerTo,
  isHandoverConfirmation,
  makeTabClaim,
  MOVE_CONFIRM_TIMEOUT_MS,
  OPEN_FILE_QUERY_EVENT,
  OPEN_FILE_QUERY_RESPONSE_EVENT,
  OWNER_QUERY_LIMIT_MS,
  readFocusFileTabRequest,
  readOpenFileQuery,
  readOpenFileQueryResponse,
  readTabClaim,
  TAB_CLAIMED_EVENT,
  takeOwnerAnswer,
  windowsToAsk,
  type PendingHandover,
  type TabClaim,
} from "./ownership";
