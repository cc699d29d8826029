// Wrap mode's drawn rows and their heights: a drawn row is measured once
// (and again when redrawn), the line numbers take the heights held for
// their lines, the space around the drawn rows and around `#editor` in its
// scroller follow, and the line under the viewer's eyes is put back where it
// was.
import { refitWrapStandIns } from "../editing/area-window";
import { linesOf } from "../model/editor-model";
import { applyWindowPadding, drawnRangeOf, drawnRowSpace } from "./row-window";
import { highlightLayer, lineNumbersList } from "./view-state";
import { restoreWrapAnchor, wrapHeightsFor } from "../layout/wrap-layout";

/** True when a drawn row of the range was never measured (the heights were estimated anew). */
export function hasUnmeasuredRows(text: string, first: number, last: number): boolean {
  const heights = wrapHeightsFor(text);
  for (let row = first; row <= Math.min(last, heights.index.rows); row += 1) if (!heights.isMeasured(row)) return true;
  return false;
}

/**
 * Measures the given drawn rows and every drawn row not measured yet (all
 * drawn rows when none are given). True when a line number's height changed.
 */
export function measureWrappedRows(text: string, rows?: Iterable<number>): boolean {
  const layer = highlightLayer();
  const drawn = drawnRangeOf(layer);
  const heights = wrapHeightsFor(text);
  if (drawn && drawn.last <= heights.index.rows) {
    const wanted = rows === undefined ? null : new Set(rows);
    const boxes: Array<[number, number]> = [];
    const children = layer.children;
    for (let row = drawn.first; row <= drawn.last; row += 1) {
      if (wanted && !wanted.has(row) && heights.isMeasured(row)) continue;
      const child = children[row - drawn.first];
      if (child) boxes.push([row, child.getBoundingClientRect().height]);
    }
    for (const [row, height] of boxes) heights.measure(row, height);
  }
  const count = linesOf(text).lineCount;
  applyWindowPadding(layer, drawnRowSpace(drawn, count));
  const list = lineNumbersList();
  const numbers = drawnRangeOf(list);
  let changed = false;
  if (numbers && numbers.last <= heights.index.rows) {
    applyWindowPadding(list, drawnRowSpace(numbers, count));
    const children = list.children;
    for (let row = numbers.first; row <= numbers.last; row += 1) {
      const child = children[row - numbers.first] as HTMLElement | undefined;
      const height = `${heights.index.heightOf(row)}px`;
      if (child && child.style.height !== height) {
        child.style.height = height;
        changed = true;
      }
    }
  }
  refitWrapStandIns(text);
  restoreWrapAnchor(text);
  return changed;
}
