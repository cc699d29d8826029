// Which rows the drawn layers hold: the rows on screen plus a margin above
// and below, from the scroll position and the height index. Pure
// arithmetic, no DOM.
import type { HeightIndex } from "./height-index";

export interface RowRange {
  /** First drawn row, 1-based. */
  first: number;
  /** Last drawn row, inclusive. */
  last: number;
}

export interface ViewportMetrics {
  /** The text area's scroll top, px. */
  scrollTop: number;
  /** The text area's client height, px. */
  viewHeight: number;
  /** Space above row 1 inside the scrolled content (the text padding), px. */
  paddingTop: number;
}

/** Rows drawn beyond each edge of the view. */
const drawnRowMargin = 60;

/** The rows between the top and the bottom of the view, at least one. */
export function rowsOnScreen(index: HeightIndex, view: ViewportMetrics): RowRange {
  const top = Math.max(0, view.scrollTop - view.paddingTop);
  const bottom = top + Math.max(0, view.viewHeight);
  const first = index.rowAt(top);
  const last = Math.max(first, index.rowAt(Math.max(top, bottom - 0.5)));
  return { first, last };
}

/** The rows on screen grown by `margin` rows on each side, clamped into the document. */
export function rowsToDraw(index: HeightIndex, view: ViewportMetrics, margin = drawnRowMargin): RowRange {
  const shown = rowsOnScreen(index, view);
  return {
    first: Math.max(1, shown.first - margin),
    last: Math.min(index.rows, shown.last + margin),
  };
}

/** True when `inner` lies wholly inside `outer`. */
export function containsRange(outer: RowRange | null, inner: RowRange): boolean {
  return outer !== null && outer.first <= inner.first && inner.last <= outer.last;
}

/**
 * The range to draw for a scroll: the current one while the rows on screen
 * (plus a quarter of the margin) stay inside it, so small scrolls cost
 * nothing; otherwise a fresh range around the view.
 */
export function nextDrawnRange(
  current: RowRange | null,
  index: HeightIndex,
  view: ViewportMetrics,
  margin = drawnRowMargin,
): RowRange {
  const shown = rowsOnScreen(index, view);
  const slack = Math.floor(margin / 4);
  const needed = { first: Math.max(1, shown.first - slack), last: Math.min(index.rows, shown.last + slack) };
  if (current && containsRange(current, needed) && current.last <= index.rows) return current;
  return rowsToDraw(index, view, margin);
}

/** True when both ranges hold the same rows. */
export function sameRange(a: RowRange | null, b: RowRange | null): boolean {
  return a === b || (a !== null && b !== null && a.first === b.first && a.last === b.last);
}

/**
 * The rows to hold at once after a scroll from `current` toward `target`
 * (which holds `screen`): the rows of `current` that `target` keeps, grown
 * just enough to cover the screen; the screen alone when they do not meet.
 * The rest of `target` comes later (`growToward`).
 */
export function coverScreen(current: RowRange, screen: RowRange, target: RowRange): RowRange {
  const kept = { first: Math.max(current.first, target.first), last: Math.min(current.last, target.last) };
  if (kept.first > kept.last || kept.last + 1 < screen.first || screen.last + 1 < kept.first) return { ...screen };
  return { first: Math.min(kept.first, screen.first), last: Math.max(kept.last, screen.last) };
}

/**
 * One step from `current` toward `target`: the rows `target` leaves out go,
 * and at most `count` rows are added, first on the side the screen is
 * nearer to (where the view is going), then on the other.
 */
export function growToward(current: RowRange, target: RowRange, screen: RowRange, count: number): RowRange {
  const kept = coverScreen(current, screen, target);
  let budget = Math.max(0, count);
  let { first, last } = kept;
  const growAfter = () => {
    const added = Math.min(budget, target.last - last);
    last += Math.max(0, added);
    budget -= Math.max(0, added);
  };
  const growBefore = () => {
    const added = Math.min(budget, first - target.first);
    first -= Math.max(0, added);
    budget -= Math.max(0, added);
  };
  if (kept.last - screen.last <= screen.first - kept.first) {
    growAfter();
    growBefore();
  } else {
    growBefore();
    growAfter();
  }
  return { first, last };
}
