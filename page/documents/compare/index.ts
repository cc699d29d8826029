// The compare view's and the external-change check's pure logic.
export { diffLines, diffLinesByIndex, LCS_CELL_LIMIT, splitLines, type DiffStep } from "./line-diff";
export {
  buildCompareRows,
  hasDifferences,
  type CompareRow,
  type CompareRowKind,
  type CompareSide,
  type CompareSideKind,
} from "./compare-rows";
export {
  compareLabels,
  compareViewTexts,
  externalChangeTexts,
  externalCompareTitle,
  type ComparePaneLabels,
  type CompareViewTexts,
  type ExternalChangeTexts,
} from "./view-texts";
export {
  FOCUS_CHECK_DELAY_MS,
  isUnchangedFingerprint,
  judgeDiskText,
  knownFingerprint,
  RESTORE_CHECK_DELAY_MS,
  RESTORE_CHECK_PAUSE_MS,
  restoreCheckOrder,
  shouldCheckActiveTab,
  type DiskTextVerdict,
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
export {
  applyExternalAnswer,
  externalAnswerPatch,
  externalAnswerText,
  reviewComparison,
  type ExternalAnswer,
  type TabDiskPatch,
} from "./external-answers";
export {
  compareCloseFollowUp,
  planCompareAccept,
  planCompareOpen,
  prepareCompareText,
  type CompareAcceptPlan,
  type CompareAcceptSide,
  type CompareOpening,
  type CompareSession,
} from "./compare-session";
