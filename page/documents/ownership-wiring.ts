// File ownership across windows: a file is open in one window only. An open
// asks the other windows first; a window that takes a tab announces it so
// the others drop their copies (never a dirty copy with other text unasked).
import { editorState, type EditorTab, parkActiveTabView, setOpenTabs, showTabInEditor } from "../editor";
import { formatUiText } from "../ui";
import { emit, emitTo, getAllWindows, getCurrentWindow, listen } from "../shell";
import { closeEmptyWindow, releaseRemovedTabs } from "./close";
import { renderTabBar } from "./tab-bar";
import { getTabTitle } from "./tab-face";
import { activateTab } from "./tab-switch";
import {
  answerOpenFileQuery,
  decideTabClaim,
  findTabOfPath,
  FOCUS_FILE_TAB_EVENT,
  isAnswerTo,
  makeTabClaim,
  OPEN_FILE_QUERY_EVENT,
  OPEN_FILE_QUERY_RESPONSE_EVENT,
  OWNER_QUERY_LIMIT_MS,
  planTabRemoval,
  readFocusFileTabRequest,
  readOpenFileQuery,
  readOpenFileQueryResponse,
  readTabClaim,
  TAB_CLAIMED_EVENT,
  takeOwnerAnswer,
  windowsToAsk,
  type TabClaim,
} from "./transfer";

function ownLabel(): string {
  return getCurrentWindow().label;
}

/** Listeners of claims, for a giving window waiting for its receiver. */
const claimWatchers = new Set<(claim: TabClaim) => void>();

export function watchTabClaims(watcher: (claim: TabClaim) => void): () => void {
  claimWatchers.add(watcher);
  return () => claimWatchers.delete(watcher);
}

/**
 * The other windows an open asks. When they cannot be listed there is no one
 * to wait for: the open goes ahead as in a lone window.
 */
async function windowsToQuery(): Promise<Set<string>> {
  try {
    return windowsToAsk((await getAllWindows()).map((window) => window.label), ownLabel());
  } catch (error) {
    console.warn("Failed to list the windows.", error);
    return new Set();
  }
}

/**
 * The label of another window that has the path open, or null once every
 * other window has said it has not (or, for a window that cannot answer,
 * after a limit). Alone, or when the windows cannot be listed, nobody is asked.
 */
export async function queryFileOwner(path: string): Promise<string | null> {
  const waiting = await windowsToQuery();
  if (waiting.size === 0) return null;
  const requestId = crypto.randomUUID();
  let finish: (owner: string | null) => void = () => undefined;
  const answered = new Promise<string | null>((resolve) => (finish = resolve));
  let stop: (() => void) | null = null;
  try {
    stop = await listen(OPEN_FILE_QUERY_RESPONSE_EVENT, (event) => {
      const response = readOpenFileQueryResponse(event.payload);
      if (!response || !isAnswerTo(response, requestId, path)) return;
      const owner = takeOwnerAnswer(waiting, response);
      if (owner !== undefined) finish(owner);
    });
    await emit(OPEN_FILE_QUERY_EVENT, { requestId, sourceLabel: ownLabel(), path });
  } catch (error) {
    stop?.();
    console.warn("Failed to query open files in other windows.", error);
    return null;
  }
  const timer = setTimeout(() => finish(null), OWNER_QUERY_LIMIT_MS);
  const owner = await answered;
  clearTimeout(timer);
  stop();
  return owner;
}

/** Asks the owning window to bring its tab of the path to the front. */
export async function requestFocusFileTab(ownerLabel: string, path: string): Promise<void> {
  try {
    await emitTo(ownerLabel, FOCUS_FILE_TAB_EVENT, { path });
  } catch (error) {
    console.warn("Failed to focus existing file tab.", error);
  }
}

/** Tells every window that this one now holds the tab (and its path). */
export async function announceTabClaim(tab: EditorTab, sourceTabId?: string): Promise<void> {
  try {
    await emit(TAB_CLAIMED_EVENT, makeTabClaim(ownLabel(), tab, sourceTabId));
  } catch (error) {
    console.warn("Failed to announce tab ownership.", error);
  }
}

/** Removes a tab without asking; the window closes when it is left empty. */
function removeTabFromWindow(tabId: string): void {
  const plan = planTabRemoval(editorState.openTabs, tabId, editorState.activeTabId);
  if (!plan) return;
  const removed = editorState.openTabs.filter((tab) => tab.id === tabId);
  if (plan.show) parkActiveTabView();
  setOpenTabs(plan.tabs, plan.activeTabId);
  releaseRemovedTabs(removed);
  if (plan.show) showTabInEditor(plan.show);
  renderTabBar();
  if (plan.emptied) void closeEmptyWindow();
}

export function handleTabClaim(payload: unknown): void {
  const claim = readTabClaim(payload);
  if (!claim) return;
  for (const watcher of [...claimWatchers]) watcher(claim);
  for (const decision of decideTabClaim(claim, ownLabel(), editorState.openTabs)) {
    const tab = editorState.openTabs.find((candidate) => candidate.id === decision.tabId);
    if (!tab) continue;
    // Confirming drops the copy; the default keeps the unsaved text.
    if (decision.kind === "remove" || window.confirm(formatUiText("tabClaimedCloseCopy", { title: getTabTitle(tab) }))) {
      removeTabFromWindow(decision.tabId);
    }
  }
}

export async function listenFileOwnership(): Promise<void> {
  try {
    await listen(OPEN_FILE_QUERY_EVENT, (event) => {
      const query = readOpenFileQuery(event.payload);
      if (!query) return;
      const answer = answerOpenFileQuery(query, ownLabel(), editorState.openTabs);
      if (answer) {
        void emitTo(query.sourceLabel, OPEN_FILE_QUERY_RESPONSE_EVENT, answer).catch((error) =>
          console.warn("Failed to respond to open file query.", error),
        );
      }
    });
    await listen(FOCUS_FILE_TAB_EVENT, (event) => {
      const request = readFocusFileTabRequest(event.payload);
      const tab = request && findTabOfPath(editorState.openTabs, request.path);
      if (!tab) return;
      activateTab(tab.id);
      void getCurrentWindow().setFocus().catch(() => undefined);
    });
    await listen(TAB_CLAIMED_EVENT, (event) => handleTabClaim(event.payload));
  } catch (error) {
    console.warn("File ownership across windows needs the window shell.", error);
  }
}
