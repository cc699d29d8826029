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
export const drawnRowMargin = 60;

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
