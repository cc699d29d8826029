// The compare view's and the external-change check's pure logic.
export { type CompareRow, type CompareSide } from "./compare-rows";
export { compareLabels, externalChangeTexts } from "./view-texts";
export {
  FOCUS_CHECK_DELAY_MS,
  isUnchangedFingerprint,
  judgeDiskText,
  knownFingerprint,
  RESTORE_CHECK_DELAY_MS,
  RESTORE_CHECK_PAUSE_MS,
  restoreCheckOrder,
  shouldCheckActiveTab,
  type ExternalChange,
} from "./external-check";
export {
  closeExternalChangePrompt,
  dropExternalChangesOfTabs,
  emptyExternalChangeQueue,
  queueExternalChange,
  resumeExternalChange,
  showNextExternalChange,
  type ExternalChangeQueue,
  type QueueStep,
} from "./change-queue";
export { externalAnswerPatch, reviewComparison, type ExternalAnswer } from "./external-answers";
export {
  compareCloseFollowUp,
  planCompareAccept,
  planCompareOpen,
  prepareCompareText,
  type CompareAcceptSide,
  type CompareSession,
} from "./compare-session";
