// File ownership across windows: the events' payloads and what a window
// decides on each. Paths compare exactly. Pure: the caller sends and listens.
import { type EditorTab, isTabDirty } from "../../editor";
import { isSamePath } from "../paths";
import { contentDigest } from "./content-digest";
import { isTabPreviewLabel } from "./window-labels";

export const OPEN_FILE_QUERY_EVENT = "open-file-query";
export const OPEN_FILE_QUERY_RESPONSE_EVENT = "open-file-query-response";
export const FOCUS_FILE_TAB_EVENT = "focus-file-tab";
export const TAB_CLAIMED_EVENT = "tab-claimed";

/**
 * How long an open waits for the other windows to say whether they have the
 * path. Every running window answers, yes or no, so this is reached only when
 * one cannot (its page not started yet, or gone): on a busy machine an answer
 * can take a second, and taking silence for "not here" too soon opens the
 * file in two windows.
 */
export const OWNER_QUERY_LIMIT_MS = 5_000;

export type OpenFileQuery = { requestId: string; sourceLabel: string; path: string };
/** `holds`: whether the answering window has the path open. */
export type OpenFileQueryResponse = { requestId: string; answererLabel: string; path: string; holds: boolean };
export type FocusFileTabRequest = { path: string };
/**
 * `sourceTabId`: the id the tab had in the window it came from, when the
 * claim follows a transfer. `contentDigest`: of the claimed tab's content, so
 * a copy elsewhere is dropped silently only when it holds the same text.
 */
export type TabClaim = {
  ownerLabel: string;
  tabId: string;
  path: string | null;
  sourceTabId?: string;
  contentDigest?: string;
};

type Loose = Record<string, unknown>;

function record(payload: unknown): Loose | null {
  return typeof payload === "object" && payload !== null && !Array.isArray(payload) ? (payload as Loose) : null;
}

function text(value: unknown): value is string {
  return typeof value === "string";
}

export function readOpenFileQuery(payload: unknown): OpenFileQuery | null {
  const value = record(payload);
  if (!value || !text(value.requestId) || !text(value.sourceLabel) || !text(value.path) || value.path === "") return null;
  return { requestId: value.requestId, sourceLabel: value.sourceLabel, path: value.path };
}

export function readOpenFileQueryResponse(payload: unknown): OpenFileQueryResponse | null {
  const value = record(payload);
  if (!value || !text(value.requestId) || !text(value.answererLabel) || !text(value.path) || typeof value.holds !== "boolean") return null;
  return { requestId: value.requestId, answererLabel: value.answererLabel, path: value.path, holds: value.holds };
}

export function readFocusFileTabRequest(payload: unknown): FocusFileTabRequest | null {
  const value = record(payload);
  return value && text(value.path) && value.path !== "" ? { path: value.path } : null;
}

export function readTabClaim(payload: unknown): TabClaim | null {
  const value = record(payload);
  if (!value || !text(value.ownerLabel) || !text(value.tabId)) return null;
  return {
    ownerLabel: value.ownerLabel,
    tabId: value.tabId,
    path: text(value.path) && value.path !== "" ? value.path : null,
    ...(text(value.sourceTabId) ? { sourceTabId: value.sourceTabId } : {}),
    ...(text(value.contentDigest) ? { contentDigest: value.contentDigest } : {}),
  };
}

export function findTabOfPath<T extends Pick<EditorTab, "path">>(tabs: readonly T[], path: string): T | null {
  return tabs.find((tab) => isSamePath(tab.path, path)) ?? null;
}

/** Every other window answers the asker alone: whether it has the path open. */
export function answerOpenFileQuery(
  query: OpenFileQuery,
  ownLabel: string,
  tabs: readonly Pick<EditorTab, "path">[],
): OpenFileQueryResponse | null {
  if (query.sourceLabel === ownLabel) return null;
  const tab = findTabOfPath(tabs, query.path);
  return { requestId: query.requestId, answererLabel: ownLabel, path: tab?.path ?? query.path, holds: Boolean(tab?.path) };
}

/**
 * The windows an open asks: every other window but the tab previews, which
 * hold no tabs and have no page to answer.
 */
export function windowsToAsk(labels: readonly string[], ownLabel: string): Set<string> {
  return new Set(labels.filter((label) => label !== ownLabel && !isTabPreviewLabel(label)));
}

/**
 * Takes one answer into an open's question: the owner's label when the
 * answer says it holds the path, null when every asked window has said no,
 * undefined while answers are still awaited. `waiting` loses the answerer.
 */
export function takeOwnerAnswer(waiting: Set<string>, response: OpenFileQueryResponse): string | null | undefined {
  if (response.holds) return response.answererLabel;
  waiting.delete(response.answererLabel);
  return waiting.size === 0 ? null : undefined;
}

/** The response belongs to this window's open question. */
export function isAnswerTo(response: OpenFileQueryResponse, requestId: string, path: string): boolean {
  return response.requestId === requestId && isSamePath(response.path, path);
}

export function makeTabClaim(ownerLabel: string, tab: EditorTab, sourceTabId?: string): TabClaim {
  return {
    ownerLabel,
    tabId: tab.id,
    path: tab.path,
    ...(sourceTabId !== undefined ? { sourceTabId } : {}),
    contentDigest: contentDigest(tab),
  };
}

function isClaimedTab(tab: EditorTab, claim: TabClaim): boolean {
  if (tab.id === claim.tabId || (claim.sourceTabId !== undefined && tab.id === claim.sourceTabId)) return true;
  return claim.path !== null && tab.path !== null && isSamePath(tab.path, claim.path);
}

/** "remove": nothing is lost by dropping the copy. "ask": it holds text the claimed tab lacks. */
export type ClaimDecision = { kind: "remove" | "ask"; tabId: string };

/**
 * Another window took a tab: this window's copies of it (the same tab or the
 * same path) go when they are clean or hold the same content as the claimed
 * tab. A dirty copy with a different text is never dropped without asking.
 */
export function decideTabClaim(claim: TabClaim, ownLabel: string, tabs: readonly EditorTab[]): ClaimDecision[] {
  if (claim.ownerLabel === ownLabel) return [];
  return tabs
    .filter((tab) => !tab.markdownGuide && isClaimedTab(tab, claim))
    .map((tab) => ({
      kind: !isTabDirty(tab) || contentDigest(tab) === claim.contentDigest ? "remove" : "ask",
      tabId: tab.id,
    }));
}

/**
 * How long a giving window waits for the receiver's claim before it stops
 * waiting (the tab stays; a late claim still removes it). A new detached
 * window has to start its page first, so it gets longer.
 */
export const MOVE_CONFIRM_TIMEOUT_MS = 2_000;
export const DETACH_CONFIRM_TIMEOUT_MS = 10_000;

/** A tab sent to another window, waiting for that window's claim. */
export type PendingHandover = { tabId: string; targetLabel: string };

/** Only the window the tab was sent to can confirm it, by the sent tab's id. */
export function isHandoverConfirmation(handover: PendingHandover, claim: TabClaim): boolean {
  return (
    claim.ownerLabel === handover.targetLabel &&
    (claim.tabId === handover.tabId || claim.sourceTabId === handover.tabId)
  );
}
