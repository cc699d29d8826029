// A tab's persistent record and back, and the comparisons that decide what a
// session save has to send. Pure, but for the view's note of the scroll offset a
// restored tab's record gave (`adoptRecordScrollTop`).
import { adoptRecordScrollTop, recordScrollTopOf, type EditorTab } from "../editor";
import { toDisplayPath } from "./paths";
import { toWellFormedText } from "./text-format";
import { findReplacedRange, type TextRange } from "./text-range";
import type { SavedTabChange, SavedTabState, SavedTabViewState } from "./types";
import type { FileFingerprint } from "../editor";

function offset(value: number): number {
  return Number.isFinite(value) ? Math.max(0, Math.trunc(value)) : 0;
}

function scroll(value: number): number {
  return Number.isFinite(value) ? Math.max(0, value) : 0;
}

/** The scroll offset a tab's record keeps: a wrapped view's own when it has one (see `recordScrollTopOf`). */
function recordScroll(tab: SavedTabState | EditorTab): number {
  const kept = recordScrollTopOf(tab);
  return scroll(typeof kept === "number" && Number.isFinite(kept) ? kept : tab.scrollTop);
}

/** The tab's first fifteen fields, texts as the tab holds them. */
export function snapshotSavedTab(tab: SavedTabState | EditorTab): SavedTabState {
  return {
    id: tab.id,
    path: tab.path,
    title: tab.title,
    text: tab.text,
    savedText: tab.savedText,
    lineEnding: tab.lineEnding,
    savedLineEnding: tab.savedLineEnding,
    encoding: tab.encoding,
    savedEncoding: tab.savedEncoding,
    lightweightMode: tab.lightweightMode,
    scrollTop: recordScroll(tab),
    scrollLeft: scroll(tab.scrollLeft),
    selectionStart: offset(tab.selectionStart),
    selectionEnd: offset(tab.selectionEnd),
    diskFingerprint: tab.diskFingerprint ? { ...tab.diskFingerprint } : null,
  };
}

/**
 * The tab's first fifteen fields with well-formed texts, so the native side,
 * which reads strict UTF-8, never refuses them.
 */
export function toSavedTabState(tab: SavedTabState | EditorTab): SavedTabState {
  const state = snapshotSavedTab(tab);
  return {
    ...state,
    path: state.path === null ? null : toWellFormedText(state.path),
    title: toWellFormedText(state.title),
    text: toWellFormedText(state.text),
    savedText: toWellFormedText(state.savedText),
  };
}

/**
 * The tab as the ranges of its texts replaced since `stored`, the texts the
 * store holds under `baseRevision`; `revision` names the texts it leaves.
 */
export function toSavedTabChange(
  tab: SavedTabState,
  stored: SavedTabState,
  revision: string,
  baseRevision: string | null,
  /** The range of the text replaced since `stored` when the caller knows it (null: none); found by comparing without. */
  knownTextRange?: TextRange | null,
): SavedTabChange {
  const { text, savedText, ...fields } = snapshotSavedTab(tab);
  const change: SavedTabChange = {
    ...fields,
    path: fields.path === null ? null : toWellFormedText(fields.path),
    title: toWellFormedText(fields.title),
    revision,
    base: { revision: baseRevision, textLength: stored.text.length, savedTextLength: stored.savedText.length },
  };
  const textRange = knownTextRange === undefined ? findReplacedRange(stored.text, text) : knownTextRange;
  if (textRange) change.textRange = textRange;
  const savedTextRange = findReplacedRange(stored.savedText, savedText);
  if (savedTextRange) change.savedTextRange = savedTextRange;
  return change;
}

export function toSavedTabViewState(tab: SavedTabState | EditorTab): SavedTabViewState {
  return {
    id: tab.id,
    scrollTop: recordScroll(tab),
    scrollLeft: scroll(tab.scrollLeft),
    selectionStart: offset(tab.selectionStart),
    selectionEnd: offset(tab.selectionEnd),
  };
}

/** Equal scroll positions and selection. */
function isSameViewState(a: SavedTabViewState, b: SavedTabViewState): boolean {
  return a.scrollTop === b.scrollTop && a.scrollLeft === b.scrollLeft && a.selectionStart === b.selectionStart && a.selectionEnd === b.selectionEnd;
}

/**
 * True when a tab that a full save leaves out (its texts are stored already)
 * was scrolled or had its selection moved since the store last heard of it:
 * the store keeps a left-out tab's old scroll and selection.
 */
export function hasMovedUnsentTab(
  states: readonly SavedTabState[],
  sent: readonly SavedTabState[],
  baseline: readonly SavedTabState[],
): boolean {
  const sentIds = new Set(sent.map((state) => state.id));
  const byId = new Map(baseline.map((saved) => [saved.id, saved]));
  return states.some((state) => {
    const saved = byId.get(state.id);
    return !sentIds.has(state.id) && saved !== undefined && !isSameViewState(toSavedTabViewState(state), toSavedTabViewState(saved));
  });
}

/** The baseline with the scroll and selection that a view-state save stored. */
export function withViewStates(baseline: readonly SavedTabState[], views: readonly SavedTabViewState[]): SavedTabState[] {
  const byId = new Map(views.map((view) => [view.id, view]));
  return baseline.map((saved) => {
    const view = byId.get(saved.id);
    return view ? { ...saved, ...view } : saved;
  });
}

type Loose = Record<string, unknown>;

function numberOr0(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

function readFingerprint(value: unknown): FileFingerprint | null {
  if (typeof value !== "object" || value === null) return null;
  const { length, modifiedMs } = value as Loose;
  if (typeof length !== "number" || !Number.isFinite(length)) return null;
  return { length, modifiedMs: typeof modifiedMs === "number" && Number.isFinite(modifiedMs) ? modifiedMs : null };
}

/** A tab from a stored or transferred record; null for a non-object. */
export function normalizeSavedTab(value: unknown): EditorTab | null {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return null;
  const record = value as Loose;
  const text = typeof record.text === "string" ? record.text : "";
  const savedText = typeof record.savedText === "string" ? record.savedText : text;
  const lineEnding = record.lineEnding === "\r\n" ? "\r\n" : "\n";
  // A stored saved value of either kind is kept, so a format change that was
  // not saved yet comes back unsaved.
  const savedLineEnding = record.savedLineEnding === "\r\n" || record.savedLineEnding === "\n" ? record.savedLineEnding : lineEnding;
  const encoding = record.encoding === "utf-8-bom" ? "utf-8-bom" : "utf-8";
  const savedEncoding =
    record.savedEncoding === "utf-8-bom" || record.savedEncoding === "utf-8" ? record.savedEncoding : encoding;
  const clampOffset = (raw: unknown): number => Math.min(text.length, offset(numberOr0(raw)));
  const scrollTop = Math.max(0, numberOr0(record.scrollTop));
  const tab: EditorTab = {
    id: typeof record.id === "string" && record.id !== "" ? record.id : crypto.randomUUID(),
    path: typeof record.path === "string" && record.path !== "" ? toDisplayPath(record.path) : null,
    title: typeof record.title === "string" && record.title !== "" ? record.title : "Untitled",
    text,
    savedText,
    lineEnding,
    savedLineEnding,
    encoding,
    savedEncoding,
    lightweightMode: record.lightweightMode === true,
    scrollTop,
    scrollLeft: Math.max(0, numberOr0(record.scrollLeft)),
    selectionStart: clampOffset(record.selectionStart),
    selectionEnd: clampOffset(record.selectionEnd),
    diskFingerprint: readFingerprint(record.diskFingerprint),
  };
  // Written by a wrapped view in its own measure: read back in that measure.
  adoptRecordScrollTop(tab);
  return tab;
}

export function isSameOptionalFingerprint(
  a: FileFingerprint | null | undefined,
  b: FileFingerprint | null | undefined,
): boolean {
  if (!a || !b) return !a && !b;
  return a.length === b.length && (a.modifiedMs ?? null) === (b.modifiedMs ?? null);
}

/** Making a text well formed keeps its length: texts of two lengths differ without a look at either. */
function sameText(value: string, stored: string): boolean {
  return value.length === stored.length && (value === stored || toWellFormedText(value) === stored);
}

/**
 * Equal in everything the store keeps except scroll and selection.
 * `textChange`, when the caller knows it, is the range of the text replaced
 * since `saved` (null: none), and the texts are not compared.
 */
export function isSameSavedTab(
  tab: SavedTabState | EditorTab,
  saved: Partial<SavedTabState>,
  textChange?: TextRange | null,
): boolean {
  const savedEncoding = saved.encoding ?? "utf-8";
  return (
    tab.id === saved.id &&
    (tab.path ?? null) === (saved.path ?? null) &&
    sameText(tab.title, saved.title ?? "") &&
    (textChange === undefined ? sameText(tab.text, saved.text ?? "") : textChange === null) &&
    sameText(tab.savedText, saved.savedText ?? "") &&
    tab.lineEnding === saved.lineEnding &&
    tab.savedLineEnding === (saved.savedLineEnding ?? saved.lineEnding) &&
    tab.encoding === savedEncoding &&
    tab.savedEncoding === (saved.savedEncoding ?? saved.encoding ?? "utf-8") &&
    tab.lightweightMode === Boolean(saved.lightweightMode) &&
    isSameOptionalFingerprint(tab.diskFingerprint, saved.diskFingerprint)
  );
}

/** Only scroll or selection differ from what the store holds. */
export function isViewStateOnlyChange(
  tabs: readonly EditorTab[],
  baseline: readonly SavedTabState[] | null,
  needsFullSave: boolean,
  comparison: (tab: EditorTab, saved: SavedTabState) => boolean = isSameSavedTab,
): boolean {
  if (needsFullSave || !baseline || baseline.length !== tabs.length) return false;
  return tabs.every((tab, index) => comparison(tab, baseline[index]));
}

/** The states that are new or differ from the baseline entry of their id. */
export function filterChangedTabs(
  states: readonly SavedTabState[],
  baseline: readonly SavedTabState[],
  comparison: (state: SavedTabState, saved: SavedTabState) => boolean,
): SavedTabState[] {
  const byId = new Map(baseline.map((saved) => [saved.id, saved]));
  return states.filter((state) => {
    const saved = byId.get(state.id);
    return !saved || !comparison(state, saved);
  });
}
