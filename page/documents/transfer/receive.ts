// A tab arriving from another window, and a tab leaving this one. Pure: the
// caller shows the outcome and announces the claim.
import type { EditorTab } from "../../editor";
import { isSamePath } from "../paths";
import { normalizeSavedTab, toSavedTabState } from "../saved-tabs";
import type { SavedTabState } from "../types";
import { hasSameContent } from "./content-digest";

export const RECEIVE_TAB_EVENT = "receive-detached-tab";

export type DetachedTabTransfer = { tab: SavedTabState; targetLabel: string; sourceLabel: string };

export function buildTabTransfer(tab: EditorTab, targetLabel: string, sourceLabel: string): DetachedTabTransfer {
  return { tab: toSavedTabState(tab), targetLabel, sourceLabel };
}

/**
 * The transferred tab when the payload is addressed to this window. A payload
 * without a target is refused: every window would take it, each would claim
 * it, and the claims would remove every copy.
 */
export function acceptTabTransfer(payload: unknown, ownLabel: string): EditorTab | null {
  if (typeof payload !== "object" || payload === null) return null;
  const { tab, targetLabel, sourceLabel } = payload as Record<string, unknown>;
  if (tab === undefined || tab === null) return null;
  if (targetLabel !== ownLabel || sourceLabel === ownLabel) return null;
  return normalizeSavedTab(tab);
}

export type ReceiveDecision =
  /** This window's own tab holds the same content: show it; the arrival is dropped. */
  | { kind: "activate-existing"; tabId: string }
  /** Append the arrival, under a new id when its id is taken here. */
  | { kind: "append"; tab: EditorTab };

/**
 * A copy already here of the same path (or the same tab) wins only when it
 * holds the same content; otherwise the arrival is kept beside it, so no
 * unsaved text is lost on either side.
 */
export function decideReceivedTab(
  tabs: readonly EditorTab[],
  incoming: EditorTab,
  newId: () => string = () => crypto.randomUUID(),
): ReceiveDecision {
  const samePath = incoming.path === null ? undefined : tabs.find((tab) => isSamePath(tab.path, incoming.path));
  const sameId = tabs.find((tab) => tab.id === incoming.id);
  for (const existing of [samePath, sameId]) {
    if (existing && (existing.path ?? null) === (incoming.path ?? null) && hasSameContent(existing, incoming)) {
      return { kind: "activate-existing", tabId: existing.id };
    }
  }
  if (!sameId) return { kind: "append", tab: incoming };
  let id = newId();
  while (tabs.some((tab) => tab.id === id)) id = newId();
  return { kind: "append", tab: { ...incoming, id } };
}

export type TabRemoval = {
  tabs: EditorTab[];
  activeTabId: string | null;
  /** The tab to show because the removed one was active, else null. */
  show: EditorTab | null;
  /** No tab is left: the window may close. */
  emptied: boolean;
};

/** Removing a tab without asking; its left neighbour takes over when it was active. */
export function planTabRemoval(tabs: readonly EditorTab[], tabId: string, activeTabId: string | null): TabRemoval | null {
  const index = tabs.findIndex((tab) => tab.id === tabId);
  if (index < 0) return null;
  const rest = tabs.filter((_, position) => position !== index);
  if (rest.length === 0) return { tabs: rest, activeTabId: null, show: null, emptied: true };
  if (tabId !== activeTabId) return { tabs: rest, activeTabId, show: null, emptied: false };
  const next = rest[Math.max(0, index - 1)];
  return { tabs: rest, activeTabId: next.id, show: next, emptied: false };
}
