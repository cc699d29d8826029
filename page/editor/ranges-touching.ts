// The ranges of a list sorted by start that touch a stretch of the text,
// found by bisection instead of by a pass over every range: a line with a
// thousand findings elsewhere in the document costs what its own need.
import type { TextRange } from "./text";

/** Per list and text length: the clamped starts and, at each index, the furthest clamped end so far. */
type Reach = { length: number; sorted: boolean; starts: Float64Array; reach: Float64Array };

const reaches = new WeakMap<readonly TextRange[], Reach>();

function clampStart(range: TextRange, length: number): number {
  return Math.min(Math.max(0, range.start), length);
}

function clampEnd(range: TextRange, start: number, length: number): number {
  return Math.min(Math.max(start, range.end), length);
}

function reachOf(ranges: readonly TextRange[], length: number): Reach {
  const known = reaches.get(ranges);
  if (known && known.length === length) return known;
  const starts = new Float64Array(ranges.length);
  const reach = new Float64Array(ranges.length);
  let sorted = true;
  let furthest = -Infinity;
  ranges.forEach((range, index) => {
    const start = clampStart(range, length);
    if (index > 0 && start < starts[index - 1]!) sorted = false;
    starts[index] = start;
    furthest = Math.max(furthest, clampEnd(range, start, length));
    reach[index] = furthest;
  });
  const made = { length, sorted, starts, reach };
  reaches.set(ranges, made);
  return made;
}

/** The first index in [0, count) where `holds` turns true (it stays true after); `count` when never. */
function firstWhere(count: number, holds: (index: number) => boolean): number {
  let low = 0;
  let high = count;
  while (low < high) {
    const middle = (low + high) >>> 1;
    if (holds(middle)) high = middle;
    else low = middle + 1;
  }
  return low;
}

/**
 * The ranges, clamped to a text of `length`, that overlap [from, to) (start
 * before `to`, end after `from`), in list order. A list not sorted by start
 * is passed over whole.
 */
export function rangesTouching<T extends TextRange>(ranges: readonly T[], from: number, to: number, length: number): T[] {
  const { sorted, starts, reach } = reachOf(ranges, length);
  const touches = (index: number) => starts[index]! < to && clampEnd(ranges[index]!, starts[index]!, length) > from;
  if (!sorted) return ranges.filter((_, index) => touches(index));
  const first = firstWhere(ranges.length, (index) => reach[index]! > from);
  const end = firstWhere(ranges.length, (index) => starts[index]! >= to);
  const found: T[] = [];
  for (let index = first; index < end; index += 1) if (touches(index)) found.push(ranges[index]!);
  return found;
}
