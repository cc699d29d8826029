// Tabs moving between windows: dropped on another editor window, detached
// into a new window at the pointer, and taken by a detached window at its
// start. A tab leaves only when its receiver claims it; until then it stays.
import { parkActiveTabView, showTabInEditor } from "../editor/pending";
import { editorState } from "../editor/state";
import { makeUntitledTab, isTabDirty, type EditorTab } from "../editor/tab-record";
import {
  createWindow,
  cursorPosition,
  emit,
  emitTo,
  getAllWindows,
  getCurrentWindow,
  listen,
  AppWindow,
} from "../shell";
import { announceTabClaim, removeTabFromWindow, watchTabClaims } from "./ownership-wiring";
import { captureTabViewState } from "./session-save";
import { documentsState } from "./state";
import { getTabTitle, renderTabBar } from "./tab-bar";
import { activateTab } from "./tab-switch";
import {
  acceptTabTransfer,
  buildTabPreviewUrl,
  buildTabTransfer,
  computeDetachedWindowPlacement,
  decideReceivedTab,
  DETACH_CONFIRM_TIMEOUT_MS,
  DETACHED_TAB_REQUEST_EVENT,
  DETACHED_TAB_REQUEST_TIMEOUT_MS,
  detachedTabStorageKey,
  detachedWindowLabel,
  detachedWindowOptions,
  dragPreviewPosition,
  findWindowAt,
  isHandoverConfirmation,
  makeWindowId,
  MOVE_CONFIRM_TIMEOUT_MS,
  readDetachedTabId,
  readDetachedTabRequest,
  RECEIVE_TAB_EVENT,
  storeDetachedTabHandoff,
  tabPreviewWindowLabel,
  tabPreviewWindowOptions,
  takeDetachedTabHandoff,
  type PendingHandover,
  type PlacementGeometry,
} from "./transfer";

function ownLabel(): string {
  return getCurrentWindow().label;
}

function findTab(tabId: string): EditorTab | null {
  return editorState.openTabs.find((tab) => tab.id === tabId) ?? null;
}

/** Tabs whose new detached window must fetch them over the bus, by that window's label. */
const busHandovers = new Map<string, string>();

/** Resolves true when the receiver claims the tab in time; the tab then leaves. */
function waitForClaim(handover: PendingHandover, timeoutMs: number): Promise<boolean> {
  return new Promise((resolve) => {
    const stop = watchTabClaims((claim) => {
      if (!isHandoverConfirmation(handover, claim)) return;
      clearTimeout(timer);
      stop();
      removeTabFromWindow(handover.tabId);
      resolve(true);
    });
    const timer = setTimeout(() => {
      stop();
      resolve(false);
    }, timeoutMs);
  });
}

function appendTab(tab: EditorTab): void {
  parkActiveTabView();
  editorState.openTabs.push(tab);
  editorState.activeTabId = tab.id;
  showTabInEditor(tab);
  renderTabBar();
}

/** A tab sent here: shown (an equal copy here wins) and claimed, without taking the focus. */
export function receiveTransferredTab(payload: unknown): void {
  const incoming = acceptTabTransfer(payload, ownLabel());
  if (!incoming) return;
  const decision = decideReceivedTab(editorState.openTabs, incoming);
  if (decision.kind === "activate-existing") {
    const existing = findTab(decision.tabId);
    activateTab(decision.tabId);
    if (existing) void announceTabClaim(existing, incoming.id);
    return;
  }
  appendTab(decision.tab);
  void announceTabClaim(decision.tab, incoming.id);
}

function sendTab(label: string, tab: EditorTab): Promise<void> {
  return emitTo(label, RECEIVE_TAB_EVENT, buildTabTransfer(tab, label, ownLabel()));
}

export type MoveOutcome = "moved" | "failed" | "unconfirmed";

export async function moveTabToWindow(tabId: string, label: string): Promise<MoveOutcome> {
  if (tabId === editorState.activeTabId) captureTabViewState();
  const tab = findTab(tabId);
  if (!tab) return "failed";
  const confirmed = waitForClaim({ tabId, targetLabel: label }, MOVE_CONFIRM_TIMEOUT_MS);
  try {
    await sendTab(label, tab);
  } catch (error) {
    console.warn("Failed to move the tab.", error);
    return "failed";
  }
  return (await confirmed) ? "moved" : "unconfirmed";
}

export async function findWindowUnderCursor(): Promise<string | null> {
  try {
    const [cursor, windows] = await Promise.all([cursorPosition(), getAllWindows()]);
    return findWindowAt(windows, cursor, ownLabel());
  } catch (error) {
    console.warn("Cannot find the window under the pointer.", error);
    return null;
  }
}

async function readPlacementGeometry(): Promise<PlacementGeometry | null> {
  try {
    const current = getCurrentWindow();
    const [cursor, outerSize, scaleFactor] = await Promise.all([cursorPosition(), current.outerSize(), current.scaleFactor()]);
    const { availLeft, availTop, availWidth, availHeight } = window.screen as Screen & { availLeft?: number; availTop?: number };
    return { cursor, outerSize, scaleFactor, screen: { x: availLeft ?? 0, y: availTop ?? 0, width: availWidth, height: availHeight } };
  } catch {
    return null;
  }
}

/** Opens the tab in a new window of its own at the pointer. */
export async function detachTabToNewWindow(tabId: string): Promise<void> {
  if (tabId === editorState.activeTabId) captureTabViewState();
  const tab = findTab(tabId);
  if (!tab) return;
  const id = makeWindowId();
  const label = detachedWindowLabel(id);
  if (!storeDetachedTabHandoff(localStorage, id, tab)) busHandovers.set(label, tabId);
  const confirmed = waitForClaim({ tabId, targetLabel: label }, DETACH_CONFIRM_TIMEOUT_MS);
  const placement = computeDetachedWindowPlacement(await readPlacementGeometry());
  try {
    await createWindow(label, detachedWindowOptions(id, getTabTitle(tab), placement));
  } catch (error) {
    busHandovers.delete(label);
    try {
      localStorage.removeItem(detachedTabStorageKey(id));
    } catch {
      // Never read again.
    }
    console.error("Failed to detach tab.", error);
    return;
  }
  await confirmed;
  busHandovers.delete(label);
}

/** A tab drag ended outside the page: into the window under the pointer, else a new one. */
export async function dropTabOutside(tabId: string): Promise<void> {
  const target = await findWindowUnderCursor();
  if (target) {
    // Unconfirmed: the receiver may have it; a second copy must not appear.
    if ((await moveTabToWindow(tabId, target)) !== "failed") return;
  }
  await detachTabToNewWindow(tabId);
}

// ---- The always-on-top preview following the pointer ----

function readThemeVariable(name: string): string {
  return getComputedStyle(document.documentElement).getPropertyValue(name);
}

export function showDragPreviewWindow(tab: EditorTab): void {
  const drag = documentsState.tabDrag;
  const existing = documentsState.dragPreviewWindow;
  if (existing) {
    if (drag) void moveDragPreviewWindow(existing, drag.offsetX, drag.offsetY);
    return;
  }
  const label = tabPreviewWindowLabel(makeWindowId());
  const title = getTabTitle(tab);
  const preview = new AppWindow(label);
  documentsState.dragPreviewWindow = preview;
  void createWindow(label, tabPreviewWindowOptions(buildTabPreviewUrl(title, isTabDirty(tab), readThemeVariable), title))
    .then(async () => {
      if (documentsState.dragPreviewWindow !== preview) {
        await preview.close();
        return;
      }
      await preview.setIgnoreCursorEvents(true);
      const current = documentsState.tabDrag;
      if (current) await moveDragPreviewWindow(preview, current.offsetX, current.offsetY);
    })
    .catch((error) => {
      if (documentsState.dragPreviewWindow === preview) documentsState.dragPreviewWindow = null;
      console.warn("Cannot show the tab preview window.", error);
    });
}

async function moveDragPreviewWindow(preview: AppWindow, offsetX: number, offsetY: number): Promise<void> {
  try {
    const cursor = await cursorPosition();
    await preview.setPosition(dragPreviewPosition(cursor, offsetX, offsetY, window.devicePixelRatio || 1));
  } catch {
    // The preview is only a hint.
  }
}

export function closeDragPreviewWindow(): void {
  const preview = documentsState.dragPreviewWindow;
  if (!preview) return;
  documentsState.dragPreviewWindow = null;
  void preview.close().catch(() => undefined);
}

// ---- Listening, and the detached window's start ----

export async function listenTabTransfer(): Promise<void> {
  try {
    await listen(RECEIVE_TAB_EVENT, (event) => receiveTransferredTab(event.payload));
    await listen(DETACHED_TAB_REQUEST_EVENT, (event) => {
      const request = readDetachedTabRequest(event.payload);
      const tabId = request && busHandovers.get(request.label);
      const tab = tabId ? findTab(tabId) : null;
      if (request && tab) void sendTab(request.label, tab).catch((error) => console.warn("Failed to hand the tab over.", error));
    });
  } catch (error) {
    console.warn("Moving tabs between windows needs the window shell.", error);
  }
}

function startUntitled(): void {
  if (editorState.openTabs.length > 0) return;
  appendTab(makeUntitledTab(crypto.randomUUID()));
}

/** Takes the tab handed to this detached window, from storage or else over the bus. */
export function restoreDetachedTab(): void {
  const handoff = takeDetachedTabHandoff(localStorage, readDetachedTabId(window.location.search));
  if (handoff.kind === "tab") {
    appendTab(handoff.tab);
    void announceTabClaim(handoff.tab, handoff.tab.id);
    return;
  }
  if (handoff.kind === "unreadable") console.error("The detached tab could not be read.");
  if (handoff.kind !== "missing") {
    startUntitled();
    return;
  }
  // A tab that arrives over the bus is shown by the transfer listener.
  void emit(DETACHED_TAB_REQUEST_EVENT, { label: ownLabel() }).catch(() => undefined);
  setTimeout(startUntitled, DETACHED_TAB_REQUEST_TIMEOUT_MS);
}
