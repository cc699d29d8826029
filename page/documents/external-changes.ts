// Changes of open files made by other programs: noticed when the window gains
// focus (the active tab) and after the session is restored (every tab), then
// offered one at a time (external-queue.ts) with three answers.
import { el, settingsState } from "../ui";
import { editorState, type EditorTab, getActiveTab, replaceTabText } from "../editor";
import { getCurrentWindow } from "../shell";
import { openCompareView } from "./compare-view";
import {
  closeExternalChangePrompt,
  externalAnswerPatch,
  FOCUS_CHECK_DELAY_MS,
  isUnchangedFingerprint,
  judgeDiskText,
  knownFingerprint,
  restoreCheckOrder,
  RESTORE_CHECK_DELAY_MS,
  RESTORE_CHECK_PAUSE_MS,
  reviewComparison,
  shouldCheckActiveTab,
  type ExternalAnswer,
  type ExternalChange,
} from "./compare";
import {
  acknowledge,
  compareViewOpen,
  findTab,
  hidePrompt,
  queueChange,
  showNextExternalChange,
} from "./external-queue";
import { readFileText, readFingerprint } from "./file-commands";
import { fingerprintKey, isSamePath } from "./paths";
import { scheduleSessionSave } from "./session-save";
import { documentsState } from "./state";
import { updateTabStatus } from "./status";
import { updateDirtyDot } from "./tab-face";
import { activateTab } from "./tab-switch";
import type { FileFingerprint } from "../editor";

function closePrompt(acknowledged: boolean): ExternalChange | null {
  const closed = closeExternalChangePrompt(documentsState.externalChanges, acknowledged);
  documentsState.externalChanges = closed.queue;
  hidePrompt();
  if (closed.acknowledged) acknowledge(closed.acknowledged);
  return closed.closed;
}

/** The tab a shown change belongs to, made the active one. */
function activateChangedTab(change: ExternalChange): EditorTab | null {
  const tab = findTab(change.tabId);
  if (!tab || !isSamePath(tab.path, change.path)) return null;
  if (editorState.activeTabId !== tab.id) activateTab(tab.id);
  return tab;
}

/** Writes the answer into the tab; "reload" replaces the text as one undo step. */
export function answerExternalChange(answer: ExternalAnswer): void {
  const change = closePrompt(true);
  const tab = change && (answer === "reload" ? activateChangedTab(change) : findTab(change.tabId));
  if (change && tab && isSamePath(tab.path, change.path)) {
    // One undo step, whether the tab could be brought to the front or not.
    if (answer === "reload") replaceTabText(tab, change.diskText, "reload");
    Object.assign(tab, externalAnswerPatch(answer, change));
    updateDirtyDot(tab);
    updateTabStatus(tab);
    scheduleSessionSave();
    el("editor").focus({ preventScroll: true });
  }
  setTimeout(showNextExternalChange, 0);
}

function reviewExternalChange(): void {
  const change = closePrompt(false);
  if (!change) return;
  const tab = activateChangedTab(change);
  if (!tab) {
    setTimeout(showNextExternalChange, 0);
    return;
  }
  const { rightText, rightTitle } = reviewComparison(change, settingsState.uiLanguage);
  openCompareView(tab, rightText, rightTitle, change);
}

/** The fingerprint seen for a tab that still shows the path. */
function remember(tab: EditorTab | undefined, path: string, fingerprint: FileFingerprint): void {
  if (!tab || !isSamePath(tab.path, path)) return;
  tab.diskFingerprint = { ...fingerprint };
  documentsState.rememberedFingerprints.set(fingerprintKey(path), { ...fingerprint });
}

/** Reads the file of a tab; a change is queued, an unchanged text only remembered. */
export async function checkExternalChange(tabId: string): Promise<void> {
  const tab = findTab(tabId);
  const path = tab?.path;
  if (!tab || !path) return;
  const key = fingerprintKey(path);
  let fingerprint: FileFingerprint;
  let raw: string;
  try {
    fingerprint = await readFingerprint(path);
    if (isUnchangedFingerprint(knownFingerprint(tab, documentsState.rememberedFingerprints, key), fingerprint)) {
      remember(findTab(tabId), path, fingerprint);
      return;
    }
    raw = await readFileText(path);
  } catch (error) {
    // Gone, binary or unreadable: nothing to offer.
    console.warn(`Failed to check external changes for ${path}.`, error);
    return;
  }
  const current = findTab(tabId);
  const verdict = judgeDiskText(current, path, raw, fingerprint);
  if (verdict.kind === "gone" || !current) return;
  if (verdict.kind === "same") {
    remember(current, path, fingerprint);
    return;
  }
  queueChange(verdict.change);
}

async function checkActiveTabForExternalChange(): Promise<void> {
  const tab = getActiveTab();
  const allowed = shouldCheckActiveTab({
    activeTab: tab,
    checkRunning: documentsState.externalCheckRunning,
    promptShown: documentsState.externalChanges.shown !== null,
    compareViewOpen: compareViewOpen(),
  });
  if (!allowed || !tab) return;
  documentsState.externalCheckRunning = true;
  try {
    await checkExternalChange(tab.id);
  } finally {
    documentsState.externalCheckRunning = false;
  }
}

const pause = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/** After a restore: the active tab first, then the others, paced. */
export function checkTabsForExternalChanges(tabs: readonly EditorTab[]): void {
  const order = restoreCheckOrder(tabs, editorState.activeTabId).map((tab) => tab.id);
  void (async () => {
    await pause(RESTORE_CHECK_DELAY_MS);
    for (const [index, tabId] of order.entries()) {
      if (index > 0) await pause(RESTORE_CHECK_PAUSE_MS);
      await checkExternalChange(tabId);
    }
    scheduleSessionSave();
  })();
}

export async function watchExternalChanges(): Promise<void> {
  try {
    await getCurrentWindow().onFocusChanged((focused) => {
      if (focused) setTimeout(() => void checkActiveTabForExternalChange(), FOCUS_CHECK_DELAY_MS);
    });
  } catch (error) {
    console.warn("Noticing changes on disk needs the window shell.", error);
  }
}

export function wireExternalChangePrompt(): void {
  el("external-change-reload").addEventListener("click", () => answerExternalChange("reload"));
  el("external-change-keep").addEventListener("click", () => answerExternalChange("keep"));
  el("external-change-diff").addEventListener("click", reviewExternalChange);
}
