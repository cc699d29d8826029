// The queue of changes on disk waiting for an answer, and its prompt: one
// change shows at a time, none while the compare view is open.
import { el, settingsState } from "../ui";
import { editorState, type EditorTab } from "../editor";
import {
  dropExternalChangesOfTabs,
  externalChangeTexts,
  queueExternalChange,
  resumeExternalChange as resumeInQueue,
  showNextExternalChange as nextInQueue,
  type ExternalChange,
  type QueueStep,
} from "./compare";
import { fingerprintKey, isSamePath } from "./paths";
import { documentsState } from "./state";

export function compareViewOpen(): boolean {
  return documentsState.compareSession !== null;
}

export function findTab(tabId: string): EditorTab | undefined {
  return editorState.openTabs.find((tab) => tab.id === tabId);
}

function applyStep(step: QueueStep): void {
  documentsState.externalChanges = step.queue;
  if (step.show) showPrompt(step.show);
}

function showPrompt(change: ExternalChange): void {
  applyExternalChangeTexts();
  el("external-change-path").textContent = change.path;
  el("external-change-modal").hidden = false;
  el("external-change-diff").focus();
}

export function hidePrompt(): void {
  el("external-change-modal").hidden = true;
}

export function acknowledge(change: ExternalChange): void {
  const tab = findTab(change.tabId);
  if (!tab || !isSamePath(tab.path, change.path)) return;
  tab.diskFingerprint = { ...change.fingerprint };
  documentsState.rememberedFingerprints.set(fingerprintKey(change.path), { ...change.fingerprint });
}

export function queueChange(change: ExternalChange): void {
  applyStep(queueExternalChange(documentsState.externalChanges, change, compareViewOpen()));
}

export function showNextExternalChange(): void {
  applyStep(nextInQueue(documentsState.externalChanges, compareViewOpen()));
}

/** Ending a review offers its change again (or a newer one of the tab). */
export function resumeExternalChange(change: ExternalChange): void {
  applyStep(resumeInQueue(documentsState.externalChanges, change, compareViewOpen()));
}

/** Closed or moved-away tabs take their queued changes with them. */
export function dropExternalChangesOf(tabIds: ReadonlySet<string>): void {
  const dropped = dropExternalChangesOfTabs(documentsState.externalChanges, tabIds);
  documentsState.externalChanges = dropped.queue;
  if (dropped.hidePrompt) {
    hidePrompt();
    showNextExternalChange();
  }
}

export function applyExternalChangeTexts(): void {
  const texts = externalChangeTexts(settingsState.uiLanguage);
  el("external-change-title").textContent = texts.title;
  el("external-change-message").textContent = texts.message;
  el("external-change-diff").textContent = texts.diff;
  el("external-change-reload").textContent = texts.reload;
  el("external-change-keep").textContent = texts.keep;
}
