// The line at the top of a wrapped tab's view when it was left, and how far
// into it the view began (also the scroll offset of the tab's record, which
// the session keeps for the next start, in a measure of its own). Its pixel offset alone does not find
// that line again: the rows above it may be estimated when it was left and
// measured when it comes back, or the reverse when its view is drawn anew.
import type { EditorTab } from "../tab-record";
import type { ScrollAnchor } from "../layout/wrap-heights";
import { heldWrapAnchor, wrapAnchorOfRecord, wrapRecordScrollTop, wrapScrollTopOf } from "../layout/wrap-layout";
import { isWrapMode } from "../settings-access";

interface KeptTop {
  /** The tab's scroll offset the line was kept at: once it changes, the line no longer holds. */
  scrollTop: number;
  text: string;
  anchor: ScrollAnchor;
  /** The offset last found for the line, where the view was put back to it. */
  shownAt: number | null;
}

const keptTops = new WeakMap<EditorTab, KeptTop>();

/**
 * The scroll offset each tab's record keeps instead of `scrollTop`. A
 * wrapped view's pixel offset depends on which rows above it were measured
 * and cannot find its line again after a restart, so with lines wrapped
 * the record keeps the offset the view's top line would have with no line
 * wrapped; a tab made from a record holds that record's offset.
 */
const recordTops = new WeakMap<EditorTab, number | null>();

/** The offset the tab's record keeps in place of `scrollTop`; null or undefined when it keeps `scrollTop`. */
export function recordScrollTopOf(tab: EditorTab): number | null | undefined {
  return recordTops.get(tab);
}

/** A tab made from a record: its offset (the record's `scrollTop` unless given) is in the record's own measure. */
export function adoptRecordScrollTop(tab: EditorTab, offset: number | null = tab.scrollTop): void {
  recordTops.set(tab, offset);
}

/** Keeps the line at the top of the active tab's view at its scroll offset (wrap mode only). */
export function keepWrapTop(tab: EditorTab): void {
  const anchor = isWrapMode() ? heldWrapAnchor(tab.text, tab.scrollTop) : null;
  if (anchor) keptTops.set(tab, { scrollTop: tab.scrollTop, text: tab.text, anchor, shownAt: null });
  // Without heights held for its text, a view still where its kept line was
  // put back keeps that line.
  else if (!holds(tab)) keptTops.delete(tab);
  const kept = holds(tab);
  recordTops.set(tab, kept ? wrapRecordScrollTop(tab.text, kept.anchor) : null);
}

/**
 * The line a tab's record names with its offset (a tab restored from the
 * session or handed over from another window), kept for it when nothing
 * else is.
 */
function recordedTop(tab: EditorTab): KeptTop | null {
  if (!isWrapMode() || keptTops.has(tab) || recordTops.get(tab) !== tab.scrollTop) return null;
  const kept = { scrollTop: tab.scrollTop, text: tab.text, anchor: wrapAnchorOfRecord(tab.scrollTop), shownAt: null };
  keptTops.set(tab, kept);
  return kept;
}

/**
 * The tab's kept line while its text is the same and its offset the one the
 * line was kept at or last put back to (the tab's record follows the scroll
 * of the view put back there).
 */
function holds(tab: EditorTab): KeptTop | null {
  const kept = keptTops.get(tab);
  if (!kept || !isWrapMode() || kept.text !== tab.text) return null;
  return kept.scrollTop === tab.scrollTop || kept.shownAt === tab.scrollTop ? kept : null;
}

/**
 * The scroll offset that puts the tab's kept top line back at the top with
 * the heights known now; null when nothing is kept for its offset and text,
 * or lines do not wrap.
 */
export function wrapTopOf(tab: EditorTab): number | null {
  const kept = holds(tab) ?? recordedTop(tab);
  if (!kept) return null;
  kept.shownAt = wrapScrollTopOf(tab.text, kept.anchor);
  return kept.shownAt;
}
