// The external-change prompt and its queue as plain state transitions: at
// most one change per tab among the shown and the waiting ones. Pure.
import type { ExternalChange } from "./external-check";

export type ExternalChangeQueue = {
  /** The change the prompt shows, or null while it is hidden. */
  shown: ExternalChange | null;
  /** Changes waiting to be shown, first in first out. */
  waiting: readonly ExternalChange[];
};

export const emptyExternalChangeQueue: ExternalChangeQueue = { shown: null, waiting: [] };

/** `show`: the change the prompt must display now (newly or refreshed), else null. */
export type QueueStep = { queue: ExternalChangeQueue; show: ExternalChange | null };

/**
 * A new change of the tab whose change is on screen replaces it there; any
 * other change drops an older waiting one of its tab and then shows at once
 * when nothing else is on screen, else waits.
 */
export function queueExternalChange(queue: ExternalChangeQueue, change: ExternalChange, compareViewOpen: boolean): QueueStep {
  if (queue.shown?.tabId === change.tabId) return { queue: { ...queue, shown: change }, show: change };
  const waiting = queue.waiting.filter((queued) => queued.tabId !== change.tabId);
  if (!queue.shown && !compareViewOpen) return { queue: { shown: change, waiting }, show: change };
  return { queue: { shown: queue.shown, waiting: [...waiting, change] }, show: null };
}

/** The first waiting change comes up when the prompt is hidden and the compare view closed. */
export function showNextExternalChange(queue: ExternalChangeQueue, compareViewOpen: boolean): QueueStep {
  if (queue.shown || compareViewOpen || queue.waiting.length === 0) return { queue, show: null };
  const [next, ...rest] = queue.waiting;
  return { queue: { shown: next, waiting: rest }, show: next };
}

/**
 * Hides the prompt. `acknowledged` is the change whose fingerprint now counts
 * as seen (the tab's `diskFingerprint` and the remembered one), when asked to.
 */
export function closeExternalChangePrompt(
  queue: ExternalChangeQueue,
  acknowledge: boolean,
): { queue: ExternalChangeQueue; closed: ExternalChange | null; acknowledged: ExternalChange | null } {
  const closed = queue.shown;
  return { queue: { shown: null, waiting: queue.waiting }, closed, acknowledged: acknowledge ? closed : null };
}

/**
 * Ending a review brings its change back, unless a newer change of the same
 * tab arrived while the compare view was open: that one is what the disk
 * holds now, so it is the one offered.
 */
export function resumeExternalChange(queue: ExternalChangeQueue, change: ExternalChange, compareViewOpen: boolean): QueueStep {
  const newer = queue.waiting.find((queued) => queued.tabId === change.tabId);
  return queueExternalChange(queue, newer ?? change, compareViewOpen);
}

/** Closed or removed tabs take their changes with them; `hidePrompt` when the shown one was theirs. */
export function dropExternalChangesOfTabs(
  queue: ExternalChangeQueue,
  tabIds: ReadonlySet<string>,
): { queue: ExternalChangeQueue; hidePrompt: boolean } {
  const hidePrompt = queue.shown !== null && tabIds.has(queue.shown.tabId);
  return {
    queue: { shown: hidePrompt ? null : queue.shown, waiting: queue.waiting.filter((change) => !tabIds.has(change.tabId)) },
    hidePrompt,
  };
}
