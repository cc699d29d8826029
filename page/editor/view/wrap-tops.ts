// The line at the top of a wrapped tab's view when it was left, and how far
// into it the view began. Its pixel offset alone does not find that line
// again: the rows above it may be estimated when it was left and measured
// when it comes back, or the reverse when its view is drawn anew.
import type { EditorTab } from "../tab-record";
import type { ScrollAnchor } from "./wrap-heights";
import { heldWrapAnchor, wrapScrollTopOf } from "./wrap-layout";
import { isWrapMode } from "./wrap-mode";

interface KeptTop {
  /** The tab's scroll offset the line was kept at: once it changes, the line no longer holds. */
  scrollTop: number;
  text: string;
  anchor: ScrollAnchor;
}

const keptTops = new WeakMap<EditorTab, KeptTop>();

/** Keeps the line at the top of the active tab's view at its scroll offset (wrap mode only). */
export function keepWrapTop(tab: EditorTab): void {
  const anchor = isWrapMode() ? heldWrapAnchor(tab.text, tab.scrollTop) : null;
  if (anchor) keptTops.set(tab, { scrollTop: tab.scrollTop, text: tab.text, anchor });
  else keptTops.delete(tab);
}

/**
 * The scroll offset that puts the tab's kept top line back at the top with
 * the heights known now; null when nothing is kept for its offset and text,
 * or lines do not wrap.
 */
export function wrapTopOf(tab: EditorTab): number | null {
  const kept = keptTops.get(tab);
  if (!kept || !isWrapMode() || kept.scrollTop !== tab.scrollTop || kept.text !== tab.text) return null;
  return wrapScrollTopOf(tab.text, kept.anchor);
}
