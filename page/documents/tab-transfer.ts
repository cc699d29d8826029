// Tabs moving between windows: dropped on another editor window, detached
// into a new window at the pointer, and taken by a detached window at its
// start. A tab leaves only when its receiver claims it; until then it stays.
import {
  captureTabViewState,
  editorState,
  type EditorTab,
  insertOpenTab,
  isTabDirty,
  makeUntitledTab,
  parkActiveTabView,
  showTabInEditor,
} from "../editor";
import {
  createWindow,
  cursorPosition,
  emit,
  emitTo,
  getAllWindows,
  getCurrentWindow,
  listen,
  type AppWindow,
} from "../shell";
import { announceTabClaim, watchTabClaims } from "./ownership-wiring";
import { documentsState } from "./state";
import { renderTabBar } from "./tab-bar";
import { getTabTitle } from "./tab-face";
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

/** A tab that may leave this window: the built-in guide never does. */
function findMovableTab(tabId: string): EditorTab | null {
  const tab = findTab(tabId);
  return tab && !tab.markdownGuide ? tab : null;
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
      // The claim's own rule lets the tab go: at once when it is as it was
      // sent, after asking when it was typed into meanwhile.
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
  insertOpenTab(tab);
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
  const tab = findMovableTab(tabId);
  if (!tab) return "failed";
  if (tabId === editorState.activeTabId) captureTabViewState();
  const confirmed = waitForClaim({ tabId, targetLabel: label }, MOVE_CONFIRM_TIMEOUT_MS);
  try {
    await sendTab(label, tab);
  } catch (error) {
    console.warn("Failed to move tab to another window.", error);
    return "failed";
  }
  return (await confirmed) ? "moved" : "unconfirmed";
}

async function findWindowUnderCursor(): Promise<string | null> {
  try {
    const [cursor, windows] = await Promise.all([cursorPosition(), getAllWindows()]);
    return findWindowAt(windows, cursor, ownLabel());
  } catch (error) {
    console.warn("Failed to find window under cursor.", error);
    return null;
  }
}

async function readPlacementGeometry(): Promise<PlacementGeometry | null> {
  try {
    const current = getCurrentWindow();
    const [cursor, outerSize, scaleFactor] = await Promise.all([cursorPosition(), current.outerSize(), current.scaleFactor()]);
    const { availLeft, availTop, availWidth, availHeight } = window.screen as Screen & { availLeft?: number; availTop?: number };
    return { cursor, outerSize, scaleFactor, screen: { x: availLeft ?? 0, y: availTop ?? 0, width: availWidth, height: availHeight } };
  } catch (error) {
    console.warn("Failed to calculate detached window placement.", error);
    return null;
  }
}

/** Opens the tab in a new window of its own at the pointer. */
export async function detachTabToNewWindow(tabId: string): Promise<void> {
  const tab = findMovableTab(tabId);
  if (!tab) return;
  if (tabId === editorState.activeTabId) captureTabViewState();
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
    const outcome = await moveTabToWindow(tabId, target);
    // Unconfirmed: the receiver may have it; a second copy must not appear.
    if (outcome === "unconfirmed") console.warn(`${target} did not take the tab; it stays here.`);
    if (outcome !== "failed") return;
  }
  await detachTabToNewWindow(tabId);
}

// ---- The always-on-top preview following the pointer ----

function readThemeVariable(name: string): string {
  return getComputedStyle(document.documentElement).getPropertyValue(name);
}

/** Called on every pointer move outside the page: creates the preview once, then moves it. */
export function showDragPreviewWindow(tab: EditorTab): void {
  const existing = documentsState.dragPreviewWindow;
  if (existing) {
    void moveDragPreviewWindow(existing);
    return;
  }
  // Still being created: the creation places it when done.
  if (documentsState.dragPreviewWindowId !== null) return;
  const id = makeWindowId();
  documentsState.dragPreviewWindowId = id;
  const label = tabPreviewWindowLabel(id);
  const title = getTabTitle(tab);
  void createWindow(label, tabPreviewWindowOptions(buildTabPreviewUrl(title, isTabDirty(tab), readThemeVariable), title)).then(
    async (preview) => {
      // The drag ended, or a newer preview took over, while this one was made.
      if (documentsState.dragPreviewWindowId !== id) {
        await preview.close().catch(() => undefined);
        return;
      }
      documentsState.dragPreviewWindow = preview;
      await preview.setIgnoreCursorEvents(true).catch(() => undefined);
      await moveDragPreviewWindow(preview);
    },
    (error) => {
      if (documentsState.dragPreviewWindowId === id) documentsState.dragPreviewWindowId = null;
      console.warn("Failed to create native tab preview.", error);
    },
  );
}

/** Keeps the preview under the pointer where the tab was grabbed. */
async function moveDragPreviewWindow(preview: AppWindow): Promise<void> {
  const drag = documentsState.tabDrag;
  if (!drag) return;
  try {
    const cursor = await cursorPosition();
    await preview.setPosition(dragPreviewPosition(cursor, drag.offsetX, drag.offsetY, window.devicePixelRatio || 1));
  } catch (error) {
    // A preview closed meanwhile is no failure.
    if (documentsState.dragPreviewWindow === preview) console.warn("Failed to move native tab preview.", error);
  }
}

export function closeDragPreviewWindow(): void {
  const preview = documentsState.dragPreviewWindow;
  documentsState.dragPreviewWindow = null;
  documentsState.dragPreviewWindowId = null;
  if (!preview) return;
  void preview.close().catch((error) => console.warn("Failed to close native tab preview.", error));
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
  if (handoff.kind === "unreadable") console.error("Failed to read detached tab payload.");
  if (handoff.kind !== "missing") {
    startUntitled();
    return;
  }
  // A tab that arrives over the bus is shown by the transfer listener.
  void emit(DETACHED_TAB_REQUEST_EVENT, { label: ownLabel() }).catch(() => undefined);
  setTimeout(startUntitled, DETACHED_TAB_REQUEST_TIMEOUT_MS);
}
