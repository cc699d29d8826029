// Tabs moving between windows and file ownership: the pure logic.
export {
  DETACHED_TAB_QUERY_KEY,
  detachedTabStorageKey,
  detachedWindowLabel,
  detachedWindowUrl,
  isEditorWindowLabel,
  isTabPreviewLabel,
  makeWindowId,
  MAIN_WINDOW_LABEL,
  readDetachedTabId,
  tabPreviewWindowLabel,
} from "./window-labels";
export {
  computeDetachedWindowPlacement,
  detachedWindowOptions,
  type DetachedWindowPlacement,
  type PlacementGeometry,
  type ScreenArea,
} from "./placement";
export { findWindowAt } from "./window-hit";
export {
  buildTabPreviewQuery,
  buildTabPreviewUrl,
  DRAG_THRESHOLD_PX,
  dragPreviewPosition,
  hasPassedDragThreshold,
  isOutsideViewport,
  TAB_PREVIEW_COLORS,
  tabPreviewWindowOptions,
  themeValueOr,
} from "./drag-preview";
export { contentDigest, hasSameContent } from "./content-digest";
export {
  DETACHED_TAB_REQUEST_EVENT,
  DETACHED_TAB_REQUEST_TIMEOUT_MS,
  readDetachedTabRequest,
  serializeDetachedTabHandoff,
  storeDetachedTabHandoff,
  takeDetachedTabHandoff,
  type DetachedTabHandoff,
  type HandoffRead,
  type HandoffStorage,
} from "./handoff";
export {
  acceptTabTransfer,
  buildTabTransfer,
  decideReceivedTab,
  planTabRemoval,
  RECEIVE_TAB_EVENT,
  type DetachedTabTransfer,
  type ReceiveDecision,
  type TabRemoval,
} from "./receive";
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
  OWNER_QUERY_TIMEOUT_MS,
  readFocusFileTabRequest,
  readOpenFileQuery,
  readOpenFileQueryResponse,
  readTabClaim,
  TAB_CLAIMED_EVENT,
  type ClaimDecision,
  type FocusFileTabRequest,
  type OpenFileQuery,
  type OpenFileQueryResponse,
  type PendingHandover,
  type TabClaim,
} from "./ownership";
