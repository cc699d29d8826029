// The hand-over of a tab to a new detached window through the shared local
// storage, under `editor.detachedTab.<id>`. Pure apart from the storage
// handed in.
import type { EditorTab } from "../../editor";
import { normalizeSavedTab, toSavedTabState } from "../saved-tabs";
import type { SavedTabState } from "../types";
import { detachedTabStorageKey } from "./window-labels";

type DetachedTabHandoff = { tab: SavedTabState };
export type HandoffStorage = Pick<Storage, "getItem" | "setItem" | "removeItem">;

/**
 * A detached window that found no hand-over in storage asks for its tab on
 * the event bus ({`label`}); the giving window answers with a targeted
 * "receive-detached-tab". Used when storage could not hold the tab.
 */
export const DETACHED_TAB_REQUEST_EVENT = "detached-tab-request";
/** How long a detached window waits for that answer before it starts untitled. */
export const DETACHED_TAB_REQUEST_TIMEOUT_MS = 3_000;

function serializeDetachedTabHandoff(tab: EditorTab): string {
  const handoff: DetachedTabHandoff = { tab: toSavedTabState(tab) };
  return JSON.stringify(handoff);
}

/** False when storage refused it (its quota, usually): the tab must travel another way. */
export function storeDetachedTabHandoff(storage: HandoffStorage, id: string, tab: EditorTab): boolean {
  const key = detachedTabStorageKey(id);
  try {
    storage.setItem(key, serializeDetachedTabHandoff(tab));
    return true;
  } catch {
    try {
      storage.removeItem(key);
    } catch {
      // Nothing was stored then either.
    }
    return false;
  }
}

export type HandoffRead =
  /** Not a detached window. */
  | { kind: "none" }
  /** Nothing stored under the key: the tab may come over the event bus. */
  | { kind: "missing" }
  /** Stored but not JSON. */
  | { kind: "unreadable" }
  /** JSON without a usable tab. */
  | { kind: "empty" }
  | { kind: "tab"; tab: EditorTab };

/** Reads and removes the hand-over, whatever it holds. */
export function takeDetachedTabHandoff(storage: HandoffStorage, id: string | null): HandoffRead {
  if (!id) return { kind: "none" };
  const key = detachedTabStorageKey(id);
  let raw: string | null;
  try {
    raw = storage.getItem(key);
  } catch {
    return { kind: "missing" };
  }
  try {
    storage.removeItem(key);
  } catch {
    // Left behind; it is never read again.
  }
  if (raw === null) return { kind: "missing" };
  let parsed: unknown;
  try {
    parsed = JSON.parse(raw);
  } catch {
    return { kind: "unreadable" };
  }
  const tabValue = typeof parsed === "object" && parsed !== null ? (parsed as Record<string, unknown>).tab : undefined;
  const tab = tabValue === undefined ? null : normalizeSavedTab(tabValue);
  return tab ? { kind: "tab", tab } : { kind: "empty" };
}

export function readDetachedTabRequest(payload: unknown): { label: string } | null {
  if (typeof payload !== "object" || payload === null) return null;
  const { label } = payload as Record<string, unknown>;
  return typeof label === "string" && label !== "" ? { label } : null;
}
