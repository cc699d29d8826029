// The line at the top of a wrapped tab's view when it was left, and how far
// into it the view began (also the scroll offset of the tab's record, which
// the session keeps for the next start, in a measure of its own). Its pixel offset alone does not find
// that line again: the rows above it may be estimated when it was left and
// measured when it comes back, or the reverse when its view is drawn anew.
import type { EditorTab } from "../tab-record";
import type { ScrollAnchor } from "./wrap-heights";
import { heldWrapAnchor, wrapAnchorOfRecord, wrapRecordScrollTop, wrapScrollTopOf } from "./wrap-layout";
import { isWrapMode } from "../editing/settings-access";

interface KeptTop {
  /** The tab's scroll offset the line was kept at: once it changes, the line no longer holds. */
  scrollTop: number;
  text: string;
  anchor: ScrollAnchor;
  /** The offset last found for the line, where the view was put back to it. */
  shownAt: number | null;
}

const keptTops = new WeakMap<EditorTab, KeptTop>();

/** Keeps the line at the top of the active tab's view at its scroll offset (wrap mode only). */
export function keepWrapTop(tab: EditorTab): void {
  const anchor = isWrapMode() ? heldWrapAnchor(tab.text, tab.scrollTop) : null;
  if (anchor) keptTops.set(tab, { scrollTop: tab.scrollTop, text: tab.text, anchor, shownAt: null });
  // Without heights held for its text, a view still where its kept line was
  // put back keeps that line.
  else if (!holds(tab)) keptTops.delete(tab);
  const kept = holds(tab);
  tab.recordScrollTop = kept ? wrapRecordScrollTop(tab.text, kept.anchor) : null;
}

/**
 * The line a tab's record names with its offset (a tab restored from the
 * session or handed over from another window), kept for it when nothing
 * else is.
 */
function recordedTop(tab: EditorTab): KeptTop | null {
  if (!isWrapMode() || keptTops.has(tab) || tab.recordScrollTop !== tab.scrollTop) return null;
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
