// The main window's session on disk: at most 250 ms after a change either the
// scroll and selection alone, or the changed tabs with the tab order.
import { part } from "../ui";
import { captureTabViewState, editorState, type EditorTab, getActiveTab } from "../editor";
import type { SavedTabChange, SavedTabRecord, SavedTabState } from "./types";
import { invoke } from "../shell";
import {
  filterChangedTabs,
  hasMovedUnsentTab,
  isSameSavedTab,
  isViewStateOnlyChange,
  snapshotSavedTab,
  toSavedTabChange,
  toSavedTabState,
  toSavedTabViewState,
  withViewStates,
} from "./saved-tabs";
import { documentsState, sessionTabs } from "./state";
import { toWellFormedText } from "./text-format";
import { forgetChangedSpans, restoreChangedSpans, takeChangedSpans } from "./session-edits";
import { readTabTexts, type TabText, type TextOrigin } from "./session-texts";
import { textParts } from "./text-range";

const SESSION_SAVE_DELAY_MS = 250;
/** The longest wait before a failed save is tried again. */
export const SESSION_RETRY_LIMIT_MS = 16000;

function canSave(): boolean {
  return documentsState.sessionReady && !editorState.isDetachedWindow;
}

function clearSessionSaveTimer(): void {
  if (documentsState.sessionSaveTimer !== null) clearTimeout(documentsState.sessionSaveTimer);
  documentsState.sessionSaveTimer = null;
}

/**
 * A burst of changes gets one save. The wait starts at the first change not
 * yet asked for: a later one joins the pending save instead of putting it
 * off, so typing without a pause still reaches the store every 250 ms (a
 * timer pushed back by every key would leave all of it unsaved until the
 * typing stops). Only a sooner wait replaces a pending one, as a change does
 * the long wait before a failed save's next try.
 */
export function scheduleSessionSave(delayMs = SESSION_SAVE_DELAY_MS): void {
  if (!canSave()) return;
  const dueAt = Date.now() + delayMs;
  if (documentsState.sessionSaveTimer !== null && documentsState.sessionSaveDueAt <= dueAt) return;
  clearSessionSaveTimer();
  documentsState.sessionSaveDueAt = dueAt;
  documentsState.sessionSaveTimer = setTimeout(() => void runSessionSave(), delayMs);
}

/**
 * After a failed save nothing else may come to ask for the next one (the
 * user may have stopped typing): it is tried again, sooner the first times,
 * unless a change has asked for one already.
 */
async function saveOrRetry(): Promise<void> {
  if (await saveSession()) {
    documentsState.sessionSaveFailures = 0;
    return;
  }
  documentsState.sessionSaveFailures += 1;
  if (documentsState.sessionSaveTimer !== null) return;
  const delay = SESSION_SAVE_DELAY_MS * 2 ** (documentsState.sessionSaveFailures - 1);
  scheduleSessionSave(Math.min(delay, SESSION_RETRY_LIMIT_MS));
}

/**
 * Starts a save after the one in flight has settled, and waits for it. A
 * save still waiting there reads the tabs only when it starts, so it takes
 * this change too: while saves are slower than the pauses in typing, the
 * pauses no longer queue one save each, every one writing the manifest.
 */
export function runSessionSave(): Promise<void> {
  if (!canSave()) return Promise.resolve();
  clearSessionSaveTimer();
  if (documentsState.sessionSaveWaiting) return documentsState.sessionSaveChain;
  documentsState.sessionSaveWaiting = true;
  const start = () => {
    documentsState.sessionSaveWaiting = false;
    return saveOrRetry();
  };
  const run = documentsState.sessionSaveChain.then(start, start);
  documentsState.sessionSaveChain = run;
  return run;
}

/** True while a change waits for its debounced save. */
export function hasPendingSessionSave(): boolean {
  return documentsState.sessionSaveTimer !== null;
}

/** Closed or removed tabs: the store no longer holds them after the next (full) save. */
export function forgetSessionTabs(tabs: readonly EditorTab[]): void {
  const ids = new Set(tabs.map((tab) => tab.id));
  if (documentsState.sessionBaseline) {
    documentsState.sessionBaseline = documentsState.sessionBaseline.filter((saved) => !ids.has(saved.id));
  }
  for (const id of ids) documentsState.sessionRevisions.delete(id);
  forgetChangedSpans(ids);
  documentsState.sessionNeedsFullSave = true;
}

/** The session's active tab; with the guide active, the tab it was opened from. */
function sessionActiveTab(tabs: readonly EditorTab[]): EditorTab | null {
  const active = getActiveTab();
  if (!active) return null;
  if (!active.markdownGuide) return active;
  const source = tabs.find((tab) => tab.id === active.markdownGuide?.sourceTabId);
  return source ?? tabs[tabs.length - 1] ?? null;
}

function distinctPaths(tabs: readonly EditorTab[]): string[] {
  const paths: string[] = [];
  for (const tab of tabs) {
    if (tab.path === null) continue;
    const path = toWellFormedText(tab.path);
    if (!paths.includes(path)) paths.push(path);
  }
  return paths;
}

/**
 * A full save writes only the tabs it sends: the scroll and selection of the
 * others follow in a view-state save. Answers what the store now holds and
 * whether that is all of `states`; after a failure the left-out tabs keep
 * their old view state there, so the next save sends it again.
 */
async function saveUnsentViewStates(
  states: SavedTabState[],
  sent: readonly SavedTabState[],
  baseline: readonly SavedTabState[],
  activePath: string | null,
  activeTabId: string | null,
): Promise<{ stored: SavedTabState[]; saved: boolean }> {
  try {
    await invoke("save_open_file_session_view_state", { activePath, tabs: states.map(toSavedTabViewState), activeTabId });
    return { stored: states, saved: true };
  } catch (error) {
    console.warn("Failed to save open file session view state.", error);
    const sentIds = new Set(sent.map((state) => state.id));
    const kept = baseline.filter((saved) => !sentIds.has(saved.id)).map(toSavedTabViewState);
    return { stored: withViewStates(states, kept), saved: false };
  }
}

// Names of the texts a save leaves in the store, unique to this page.
let revisionPrefix: string | null = null;
let revisionCount = 0;

function nextRevision(): string {
  revisionPrefix ??= crypto.randomUUID();
  revisionCount += 1;
  return `${revisionPrefix}-${revisionCount}`;
}

/**
 * Replacing texts longer than this go ahead in parts of this many units, one
 * call each: a call's JSON text is made on the page's thread and taken in on
 * the window's, and megabytes in one call held both for hundreds of
 * milliseconds (a replace all over a whole long text).
 */
export const STAGED_PART_UNITS = 1 << 18;

/** A save that gave way to a newer edit before the store took anything of it. */
class GaveWay {}

/** Sends `text` ahead in parts under `key`. */
async function stageText(key: string, text: string, overtaken: () => boolean): Promise<void> {
  const parts = textParts(text, STAGED_PART_UNITS);
  for (let index = 0; index < parts.length; index += 1) {
    // The next save starts from the same stored texts: what this one would
    // still send is better spent on the newer text.
    if (overtaken()) throw new GaveWay();
    await invoke("stage_session_text_part", { key, index, text: parts[index] });
  }
}

/** Sends the long texts of a tab ahead in parts and names them in its ranges or record. */
async function stageLongTexts(tab: SavedTabChange | SavedTabRecord, overtaken: () => boolean): Promise<void> {
  if ("base" in tab) {
    for (const which of ["textRange", "savedTextRange"] as const) {
      const range = tab[which];
      if (!range || range.text.length <= STAGED_PART_UNITS) continue;
      const key = `${tab.revision}-${which}`;
      await stageText(key, range.text, overtaken);
      tab[which] = { start: range.start, end: range.end, text: "", staged: key };
    }
    return;
  }
  const { text, savedText } = tab;
  if (text !== undefined && text.length > STAGED_PART_UNITS) {
    tab.textStaged = `${tab.revision}-text`;
    await stageText(tab.textStaged, text, overtaken);
    delete tab.text;
  }
  if (savedText !== undefined && savedText.length > STAGED_PART_UNITS) {
    // A tab without unsaved changes sends its one text once.
    if (savedText === text) tab.savedTextStaged = tab.textStaged;
    else await stageText((tab.savedTextStaged = `${tab.revision}-savedText`), savedText, overtaken);
    delete tab.savedText;
  }
}

type FullSave = { paths: string[]; activePath: string | null; tabOrder: string[]; activeTabId: string | null };

function wholeTab(state: SavedTabState, revision: string): SavedTabRecord {
  return { ...toSavedTabState(state), revision };
}

/**
 * What each baseline state's text was taken from: a save knows a text by
 * its buffer against these instead of comparing the texts.
 */
const textOrigins = new WeakMap<SavedTabState, TextOrigin>();

/** The origins of `from`'s states for the states of `to` made from them, one for one (a view state put in). */
function keepOrigins(from: readonly SavedTabState[], to: readonly SavedTabState[]): void {
  to.forEach((state, index) => {
    const origin = textOrigins.get(from[index]!);
    if (origin && state !== from[index]) textOrigins.set(state, origin);
  });
}

/**
 * Sends the changed tabs: one whose texts the store holds (it is in the
 * baseline) as the ranges of them that changed, the others whole. When the
 * store cannot apply the ranges (it holds other texts or none), every tab
 * goes again whole. Answers the revisions now stored, by tab id.
 */
async function sendChangedTabs(
  save: FullSave,
  changed: readonly SavedTabState[],
  baseline: readonly SavedTabState[],
  overtaken: () => boolean,
  texts: ReadonlyMap<string, TabText>,
): Promise<Map<string, string>> {
  const storedById = new Map(baseline.map((stored) => [stored.id, stored]));
  const known = documentsState.sessionRevisions;
  const revisions = new Map(changed.map((state) => [state.id, nextRevision()]));
  const revisionOf = (state: SavedTabState): string => revisions.get(state.id) ?? "";
  let sentRanges = false;
  const tabs: (SavedTabChange | SavedTabRecord)[] = changed.map((state) => {
    const stored = storedById.get(state.id);
    if (!stored) return wholeTab(state, revisionOf(state));
    sentRanges = true;
    return toSavedTabChange(state, stored, revisionOf(state), known.get(state.id) ?? null, texts.get(state.id)?.change);
  });
  try {
    for (const tab of tabs) await stageLongTexts(tab, overtaken);
    await invoke("save_open_file_session", { ...save, tabs });
  } catch (error) {
    if (error instanceof GaveWay || !sentRanges) throw error;
    const whole = changed.map((state) => wholeTab(state, revisionOf(state)));
    for (const tab of whole) await stageLongTexts(tab, overtaken);
    await invoke("save_open_file_session", { ...save, tabs: whole });
  }
  return revisions;
}

/** The revisions the store holds for the tabs of `tabOrder` after a save. */
function storedRevisions(sent: ReadonlyMap<string, string>, tabOrder: readonly string[]): Map<string, string> {
  const known = documentsState.sessionRevisions;
  const kept = new Map<string, string>();
  for (const id of tabOrder) {
    const revision = sent.get(id) ?? known.get(id);
    if (revision !== undefined) kept.set(id, revision);
  }
  return kept;
}

/**
 * Saves what changed since the store last took a save; answers whether the
 * store now holds the tabs as they were when it began.
 */
async function saveSession(): Promise<boolean> {
  const tabs = sessionTabs(editorState.openTabs);
  const active = sessionActiveTab(tabs);
  const activePath = active?.path == null ? null : toWellFormedText(active.path);
  const activeTabId = active?.id ?? null;
  captureTabViewState();
  const area = part("editor-area");
  // A save gives way to an edit made while it sends a long text, but never
  // two in a row: typing that goes on still reaches the store.
  const mayGiveWay = !documentsState.sessionSaveGaveWay;
  documentsState.sessionSaveGaveWay = false;
  const overtaken = () => mayGiveWay && documentsState.sessionSaveTimer !== null;

  // Where the texts changed since the stored ones; the edits from now on
  // count from these states. With the tabs' buffers they tell which texts
  // changed and where, without comparing or reading the texts whole.
  const spans = takeChangedSpans();
  const baseline = documentsState.sessionBaseline ?? [];
  const texts = readTabTexts(tabs, baseline, textOrigins, spans);
  // The view-state check and the changed tabs ask of the same pairs: each is compared once.
  const compared = new Map<SavedTabState, { id: string; same: boolean }>();
  const sameAsStored = (tab: SavedTabState, saved: SavedTabState) => {
    const known = compared.get(saved);
    if (known?.id === tab.id) return known.same;
    const same = isSameSavedTab(tab, saved, texts.get(tab.id)?.change);
    compared.set(saved, { id: tab.id, same });
    return same;
  };

  if (isViewStateOnlyChange(tabs, documentsState.sessionBaseline, documentsState.sessionNeedsFullSave, sameAsStored)) {
    // The stored texts stay: the edits still count from them.
    restoreChangedSpans(spans);
    area.dataset.sessionSaveMode = "view";
    const views = tabs.map(toSavedTabViewState);
    try {
      await invoke("save_open_file_session_view_state", { activePath, tabs: views, activeTabId });
      const kept = documentsState.sessionBaseline;
      if (kept) {
        documentsState.sessionBaseline = withViewStates(kept, views);
        keepOrigins(kept, documentsState.sessionBaseline);
      }
      return true;
    } catch (error) {
      console.warn("Failed to save open file session view state.", error);
      // The store lacks a tab or the manifest this update assumed: what it
      // holds is unknown, so the next save sends every tab whole.
      documentsState.sessionBaseline = null;
      documentsState.sessionRevisions = new Map();
      documentsState.sessionNeedsFullSave = true;
      return false;
    }
  }

  // The baseline keeps the tabs' own texts (cheap to compare next time); only
  // what is sent is made well formed.
  const states = tabs.map(snapshotSavedTab);
  const changed = filterChangedTabs(states, baseline, sameAsStored);
  const moved = hasMovedUnsentTab(states, changed, baseline);
  const tabOrder = states.map((state) => state.id);
  area.dataset.sessionSaveMode = "full";
  // A full save asked for while this one runs (a tab closed, renamed) is
  // still owed afterwards.
  const neededFullSave = documentsState.sessionNeedsFullSave;
  documentsState.sessionNeedsFullSave = false;
  try {
    const save = { paths: distinctPaths(tabs), activePath, tabOrder, activeTabId };
    const sent = await sendChangedTabs(save, changed, baseline, overtaken, texts);
    const views = moved ? await saveUnsentViewStates(states, changed, baseline, activePath, activeTabId) : { stored: states, saved: true };
    // What the store holds now, in the order it holds it, even when the tabs
    // moved or changed meanwhile: the next save compares with this.
    states.forEach((state, index) => textOrigins.set(state, { tab: tabs[index]!, buffer: texts.get(state.id)?.buffer ?? null }));
    keepOrigins(states, views.stored);
    documentsState.sessionBaseline = views.stored;
    documentsState.sessionRevisions = storedRevisions(sent, tabOrder);
    return views.saved;
  } catch (error) {
    // The store holds the texts it held (or they are unknown): the edits count from them still.
    restoreChangedSpans(spans);
    if (error instanceof GaveWay) {
      // The store holds what it held: the baseline stays, and the save that
      // the edit asked for follows.
      documentsState.sessionSaveGaveWay = true;
      if (neededFullSave) documentsState.sessionNeedsFullSave = true;
      return true;
    }
    console.warn("Failed to save open file session.", error);
    // What the store holds is unknown now: the next save sends every tab.
    documentsState.sessionBaseline = null;
    documentsState.sessionRevisions = new Map();
    return false;
  }
}

/**
 * Saves now what waits for the debounce (and the current scroll and
 * selection), giving up waiting after `limitMs`: the window is about to go.
 */
export async function flushSessionSave(limitMs = 1500): Promise<void> {
  if (!canSave()) return;
  let timer: ReturnType<typeof setTimeout> | null = null;
  const limit = new Promise<void>((resolve) => (timer = setTimeout(resolve, limitMs)));
  await Promise.race([runSessionSave(), limit]);
  if (timer !== null) clearTimeout(timer);
}
