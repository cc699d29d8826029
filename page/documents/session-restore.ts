// The start of the main window: the stored session comes back first, then
// the files named on the command line open after it.
import {
  cancelRenderLoading,
  editorState,
  type EditorTab,
  hideRenderLoading,
  parkActiveTabView,
  setOpenTabs,
  showRenderLoading,
  showTabInEditor,
} from "../editor";
import { invoke } from "../shell";
import { dropEarlyReads, readEarly, settle, type Settled } from "./early-reads";
import { checkTabsForExternalChanges } from "./external-changes";
import { openDocumentPaths } from "./open";
import { isSamePath, toDisplayPath } from "./paths";
import { normalizeSavedTab, snapshotSavedTab } from "./saved-tabs";
import { forgetChangedSpans } from "./session-edits";
import { scheduleSessionSave } from "./session-save";
import { documentsState } from "./state";
import { renderTabBar } from "./tab-bar";
import { activateTab } from "./tab-switch";
import type { SavedSession } from "./types";

/** The stored session from `saved_app_state` reply, or null when it has none. */
function readSessionReply(reply: unknown): SavedSession | null {
  if (typeof reply !== "object" || reply === null) return null;
  const state = reply as Record<string, unknown>;
  if (!Array.isArray(state.openPaths)) return null;
  return {
    paths: state.openPaths.filter((path): path is string => typeof path === "string" && path !== "").map(toDisplayPath),
    activePath: typeof state.activePath === "string" ? toDisplayPath(state.activePath) : null,
    tabs: Array.isArray(state.sessionTabs) ? state.sessionTabs : [],
    activeTabId: typeof state.activeTabId === "string" ? state.activeTabId : null,
  };
}

/** The `saved_app_state` reply, or null when it cannot be read; `answered` runs as soon as the reply is in. */
async function readSavedAppState(answered?: () => void): Promise<unknown> {
  const asked = performance.now();
  try {
    const reply = await invoke<unknown>("saved_app_state").finally(answered);
    // For the start-up benchmark: how long the page waited for the store.
    performance.measure("nebri-saved-state-read", { start: asked, end: performance.now() });
    return reply;
  } catch (error) {
    console.warn("Failed to read saved app state.", error);
    return null;
  }
}

async function readSavedSession(): Promise<SavedSession | null> {
  return readSessionReply(await readSavedAppState());
}

/** The reply's fields but the tabs: what the rest of the start reads of it. */
function withoutSessionTabs(reply: unknown): Record<string, unknown> | null {
  if (typeof reply !== "object" || reply === null) return null;
  const fields: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(reply)) if (key !== "sessionTabs") fields[key] = value;
  return fields;
}

function pickActiveTab(tabs: readonly EditorTab[], session: SavedSession): EditorTab {
  return (
    tabs.find((tab) => tab.id === session.activeTabId) ??
    tabs.find((tab) => isSamePath(tab.path, session.activePath)) ??
    tabs[0]
  );
}

/**
 * Restored tabs go first; a tab that this window opened while the store was
 * being read (a drop, a hand-over) stays after them.
 */
function mergeRestoredTabs(restored: EditorTab[]): EditorTab[] {
  const ids = new Set(restored.map((tab) => tab.id));
  const kept = editorState.openTabs.filter(
    (tab) => !ids.has(tab.id) && !restored.some((other) => tab.path !== null && isSamePath(other.path, tab.path)),
  );
  return [...restored, ...kept];
}

/** Restores the session `read` brings (read here when not given). */
async function restoreSession(read: Promise<SavedSession | null> = readSavedSession()): Promise<void> {
  const token = showRenderLoading();
  const session = await read;
  if (!session) {
    hideRenderLoading(token);
    return;
  }
  const tabs = session.tabs.map(normalizeSavedTab).filter((tab): tab is EditorTab => tab !== null);
  if (tabs.length > 0) {
    parkActiveTabView();
    const active = pickActiveTab(tabs, session);
    setOpenTabs(mergeRestoredTabs(tabs), active.id);
    documentsState.sessionBaseline = tabs.map(snapshotSavedTab);
    documentsState.sessionRevisions = new Map();
    // Edits count from the stored texts just read.
    forgetChangedSpans();
    showTabInEditor(active);
    renderTabBar();
    hideRenderLoading(token);
    checkTabsForExternalChanges(tabs);
    return;
  }
  hideRenderLoading(token);
  if (session.paths.length === 0) return;
  await openDocumentPaths(session.paths);
  const active = editorState.openTabs.find((tab) => isSamePath(tab.path, session.activePath));
  if (active) activateTab(active.id);
}

async function readInitialFilePaths(): Promise<string[]> {
  const paths = await invoke<unknown>("initial_file_paths");
  if (!Array.isArray(paths)) throw new Error("initial_file_paths gave no list.");
  return paths.filter((path): path is string => typeof path === "string" && path !== "");
}

interface StartReads {
  paths: Promise<Settled<string[]>>;
  session: Promise<SavedSession | null>;
  /** Settles once the file to be shown is asked for, or it is known that none is. */
  fileAsked: Promise<void>;
  stateAnswered: () => boolean;
}

let startReads: StartReads | null = null;
let startAppState: Promise<Record<string, unknown> | null> | null = null;

/**
 * The stored application state that the start read, without the tabs and
 * their texts, once; null when the start did not read it. The workspace is
 * restored from it: asking `saved_app_state` again would read the whole
 * store, every text in it, a second time.
 */
export function takeStartAppState(): Promise<Record<string, unknown> | null> | null {
  const state = startAppState;
  startAppState = null;
  return state;
}

/**
 * Sends the start's questions (the files named at launch, the stored
 * session, the text of the file to be shown) while the page is still being
 * set up; `loadInitialFiles` takes the answers.
 */
export function beginStartReads(): void {
  if (startReads) return;
  let stateAnswered = false;
  const paths = settle(readInitialFilePaths());
  const state = readSavedAppState(() => (stateAnswered = true));
  const session = state.then(readSessionReply);
  startAppState = state.then(withoutSessionTabs);
  // Only the last one is drawn at start (the others are read in turn as
  // before), and a file the session has is not read at all.
  const fileAsked = Promise.all([paths, session]).then(([read, restored]) => {
    const last = read.ok ? read.value.at(-1) : undefined;
    if (last === undefined) return;
    const path = toDisplayPath(last);
    if (!restored?.tabs.some((tab) => isSamePath(normalizeSavedTab(tab)?.path ?? null, path))) readEarly(path);
  });
  startReads = { paths, session, fileAsked, stateAnswered: () => stateAnswered };
}

/**
 * Settles once `ready` and the files named at launch are in, and then the
 * file to be shown has been asked for; at once when there is none, or when
 * the stored session, which tells whether that file is read at all, is
 * still being read: a slow store is never waited for here.
 */
export function startFileAsked(ready: Promise<unknown>): Promise<void> {
  const reads = startReads;
  if (!reads) return Promise.resolve();
  return Promise.all([reads.paths, ready]).then(([paths]) =>
    paths.ok && paths.value.length > 0 && reads.stateAnswered() ? reads.fileAsked.catch(() => undefined) : undefined,
  );
}

export async function loadInitialFiles(): Promise<void> {
  try {
    beginStartReads();
    const reads = startReads!;
    startReads = null;
    let initialPaths: string[] | null = null;
    const paths = await reads.paths;
    if (paths.ok) initialPaths = paths.value;
    else {
      console.warn("Initial file loading needs the window shell.", paths.error);
      cancelRenderLoading();
    }
    await restoreSession(reads.session);
    if (initialPaths && initialPaths.length > 0) await openDocumentPaths(initialPaths);
  } finally {
    dropEarlyReads();
    documentsState.sessionReady = true;
    scheduleSessionSave();
  }
}
