// State of the documents subsystem that several of its modules read. Written
// only by the documents modules.
import type { EditorTab, FileFingerprint } from "../editor";
import type { AppWindow } from "../shell";
import { emptyExternalChangeQueue, type CompareSession, type ExternalChange, type ExternalChangeQueue } from "./compare";
import type { CompareSummary, LargeFileChoice, SavedTabState } from "./types";

export type TabDragState = {
  id: string;
  pointerId: number;
  startX: number;
  startY: number;
  offsetX: number;
  offsetY: number;
  targetId: string | null;
  after: boolean;
  moved: boolean;
};

export const documentsState = {
  /** The compare view's counts while it shows them. */
  compareSummary: null as CompareSummary | null,
  /** The open compare view, or null. */
  compareSession: null as CompareSession | null,
  /** The compare view is shown in place of the tab bar and the editor. */
  compareViewOpen: false,
  /** The minimap choice put back when the compare view closes. */
  minimapVisibleBeforeCompare: true,
  /** A reviewed change whose texts proved equal: offered again when "No differences" is dismissed. */
  noDifferenceChange: null as ExternalChange | null,
  /** The external-change prompt: the change shown and those waiting. */
  externalChanges: emptyExternalChangeQueue as ExternalChangeQueue,
  /** A check of the active tab's file is reading the disk. */
  externalCheckRunning: false,
  /** The always-on-top preview of a tab dragged outside the window, once it exists. */
  dragPreviewWindow: null as AppWindow | null,
  /** The id of the preview being created or shown; a late creation whose id is gone closes itself. */
  dragPreviewWindowId: null as string | null,
  /** The drop marker of the tab bar, made once at load. */
  tabDropPlaceholder: null as HTMLDivElement | null,

  /** Last fingerprint seen on disk per `fingerprintKey`, for paths shown here. */
  rememberedFingerprints: new Map<string, FileFingerprint>(),
  /** Resolver of the open large-file prompt. */
  largeFilePromptResolve: null as ((choice: LargeFileChoice) => void) | null,

  /** Tab shown as active in the bar while a deferred switch prepares it. */
  pendingActiveTabId: null as string | null,
  pendingTabSwitchFrame: null as number | null,
  tabContextMenuTabId: null as string | null,
  tabDrag: null as TabDragState | null,
  suppressTabClick: false,

  /** False until the initial load is done; stays false in a detached window. */
  sessionReady: false,
  sessionSaveTimer: null as ReturnType<typeof setTimeout> | null,
  /** When the pending timer fires (Date.now() time); a later change never moves it on. */
  sessionSaveDueAt: 0,
  sessionSaveChain: Promise.resolve() as Promise<void>,
  /** A save waits in the chain and has not read the tabs yet. */
  sessionSaveWaiting: false,
  /** What the session store is known to hold, in tab order; null = unknown. */
  sessionBaseline: null as SavedTabState[] | null,
  /** The page's names of the baseline's texts by tab id; a tab without one has them as restored. */
  sessionRevisions: new Map<string, string>(),
  sessionNeedsFullSave: false,
  /** Saves failed in a row since the last that did not: the wait before the next try grows with them. */
  sessionSaveFailures: 0,
  /** The last save gave way to a newer edit: the next one goes through whatever comes. */
  sessionSaveGaveWay: false,
};

/** The tabs of the session: the window's tabs without the built-in guide. */
export function sessionTabs(tabs: readonly EditorTab[]): EditorTab[] {
  return tabs.filter((tab) => !tab.markdownGuide);
}

