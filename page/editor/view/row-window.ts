// The drawn window of a view: the highlight layer and the line-number list
// hold one child per line only for the rows near the screen, each child
// carrying its 1-based line in `data-line`. The window is read from the
// children themselves (first child's line, child count), so a cached or
// detached view brings its window along. Padding before and after the
// drawn rows keeps the scroll geometry of the whole document.
import { el } from "../../ui";
import { HeightIndex } from "../layout/height-index";
import { nextDrawnRange, rowsOnScreen, rowsToDraw, type RowRange, type ViewportMetrics } from "../layout/visible-rows";
import { isWrapMode } from "../settings-access";
import { highlightLayer } from "./view-state";
import { cssNumber } from "../css-number";
import { heldLineSpan } from "../editing/area-window";
import { textPaddingTop } from "../editing/metrics";
import { chooseWrapSpan, wrapHeightsFor, wrapScreenLines } from "../layout/wrap-layout";
import { getActiveTab } from "../state";
import { documentScroller } from "../dom";
import { wholeDocumentRows } from "../model/render-choice";
import { linesOf } from "../model/editor-model";


/** The drawn rows of a list (highlight layer or line numbers), or null when it holds none. */
export function drawnRangeOf(list: Element): RowRange | null {
  const first = list.firstElementChild as HTMLElement | null;
  if (!first) return null;
  const line = Number(first.dataset.line);
  if (!Number.isInteger(line) || line < 1) return null;
  return { first: line, last: line + list.childElementCount - 1 };
}

/** The child of a list that draws the 1-based row, or null when the row is not drawn. */
export function drawnChild(list: Element, row: number): HTMLElement | null {
  const range = drawnRangeOf(list);
  if (!range || row < range.first || row > range.last) return null;
  const child = list.children[row - range.first] as HTMLElement | undefined;
  return child && Number(child.dataset.line) === row ? child : null;
}

/** The drawn row element of a line in the mounted highlight layer, or null. */
export function rowElement(row: number): HTMLElement | null {
  return drawnChild(highlightLayer(), row);
}

/** The 1-based line drawn by a row or line-number element, or null. */
export function lineOfElement(element: Element): number | null {
  const line = Number((element as HTMLElement).dataset?.line);
  return Number.isInteger(line) && line >= 1 ? line : null;
}

/** The text area's row height and scroll metrics. */
export function viewportMetrics(): ViewportMetrics & { rowHeight: number } {
  const editor = el<HTMLTextAreaElement>("editor");
  const style = getComputedStyle(editor);
  const scroller = documentScroller();
  return {
    scrollTop: scroller.scrollTop,
    viewHeight: scroller.clientHeight,
    paddingTop: textPaddingTop(style),
    rowHeight: cssNumber(style.lineHeight, 24),
  };
}

/**
 * The rows a view of `rows` lines should draw now. Wrap mode draws the
 * lines `#editor` holds (their drawn heights are those the text area wraps
 * them into), or, while it holds another text, the lines around the screen.
 */
export function wantedRange(rows: number, current: RowRange | null = null): RowRange {
  if (isWrapMode()) return wrapRange(rows);
  if (rows <= wholeDocumentRows) return { first: 1, last: Math.max(1, rows) };
  const metrics = viewportMetrics();
  const index = new HeightIndex(rows, metrics.rowHeight);
  if (current && current.last > rows) current = null;
  return current ? nextDrawnRange(current, index, metrics) : rowsToDraw(index, metrics);
}

/** The rows on screen now of a view of `rows` lines without wrapping. */
export function rowsOnScreenNow(rows: number): RowRange {
  const metrics = viewportMetrics();
  return rowsOnScreen(new HeightIndex(rows, metrics.rowHeight), metrics);
}

/** The lines of the active text on screen now, in wrap mode from the heights held for its lines. */
export function linesOnScreenNow(text: string): RowRange {
  if (!isWrapMode()) return rowsOnScreenNow(linesOf(text).lineCount);
  const span = wrapScreenLines(text, documentScroller().scrollTop);
  return { first: span.firstLine, last: span.lastLine };
}

function wrapRange(rows: number): RowRange {
  const text = getActiveTab()?.text;
  if (text === undefined) return { first: 1, last: Math.max(1, rows) };
  const held = heldLineSpan(text);
  const span = held ?? chooseWrapSpan(rows, wrapScreenLines(text, documentScroller().scrollTop));
  return { first: span.firstLine, last: Math.min(rows, span.lastLine) };
}

export interface RowSpace {
  /** px above the drawn rows. */
  before: number;
  /** px below them. */
  after: number;
}

/** The space around the drawn rows of a list whose rows are all `rowHeight` high. */
export function uniformRowSpace(range: RowRange | null, rows: number, rowHeight: number): RowSpace {
  if (!range) return { before: 0, after: 0 };
  return { before: (range.first - 1) * rowHeight, after: Math.max(0, rows - range.last) * rowHeight };
}

/** The space around the drawn text rows of the active document of `rows` lines: the rows' wrapped heights in wrap mode. */
export function drawnRowSpace(range: RowRange | null, rows: number): RowSpace {
  // Only the style is read (no layout): the rows may just have been drawn.
  const rowHeight = cssNumber(getComputedStyle(el("editor")).lineHeight, 24);
  const text = getActiveTab()?.text;
  if (!range || !isWrapMode() || text === undefined) return uniformRowSpace(range, rows, rowHeight);
  const heights = wrapHeightsFor(text);
  if (heights.index.rows !== rows) return uniformRowSpace(range, rows, rowHeight);
  const { before, after } = heights.rowsAround(range.first, range.last);
  return { before: before * heights.metrics.rowHeight, after: after * heights.metrics.rowHeight };
}

/** Writes the space above and below the drawn rows of a list as style variables its padding adds. */
export function applyWindowPadding(list: HTMLElement, { before, after }: RowSpace): void {
  const beforeText = `${before}px`;
  const afterText = `${after}px`;
  if (list.style.getPropertyValue("--rows-before") !== beforeText) list.style.setProperty("--rows-before", beforeText);
  if (list.style.getPropertyValue("--rows-after") !== afterText) list.style.setProperty("--rows-after", afterText);
}

/**
 * Gives a list the children of `range`: children already drawn for a row
 * (after `moved` maps their old line to the new one, null when the row is
 * gone) are kept and moved, the others are made by `make`. Returns the rows
 * that were made anew.
 */
export function reconcileRows(
  list: HTMLElement,
  range: RowRange,
  make: (rows: readonly number[]) => string,
  moved: (oldRow: number) => number | null = (row) => row,
): number[] {
  const kept = new Map<number, HTMLElement>();
  const old = drawnRangeOf(list);
  if (old) {
    const children = [...list.children] as HTMLElement[];
    children.forEach((child, index) => {
      const row = moved(old.first + index);
      if (row !== null && row >= range.first && row <= range.last && !kept.has(row)) kept.set(row, child);
    });
  }
  const fresh: number[] = [];
  for (let row = range.first; row <= range.last; row += 1) if (!kept.has(row)) fresh.push(row);
  const template = document.createElement("template");
  template.innerHTML = fresh.length > 0 ? make(fresh) : "";
  const made = [...template.content.children] as HTMLElement[];
  const nodes: HTMLElement[] = [];
  let next = 0;
  for (let row = range.first; row <= range.last; row += 1) {
    const child = kept.get(row) ?? made[next++];
    if (!child) continue;
    if (child.dataset.line !== String(row)) child.dataset.line = String(row);
    nodes.push(child);
  }
  if (kept.size === 0) {
    list.replaceChildren(...nodes);
    return fresh;
  }
  // Rows that stay keep their place; only the ends change.
  const wanted = new Set(nodes);
  for (const child of [...list.children]) if (!wanted.has(child as HTMLElement)) child.remove();
  let cursor: ChildNode | null = list.firstChild;
  for (const node of nodes) {
    if (cursor === node) {
      cursor = node.nextSibling;
      continue;
    }
    list.insertBefore(node, cursor);
  }
  return fresh;
}
