// The contents tree as rows, without elements: each heading's parent and
// the end of its subtree, which rows show with the folds (a folded heading
// hides its subtree), where each shown row lies, and which of them a view
// of the tree needs. The tree draws only those, however many headings the
// document has.

export class OutlineRows {
  private readonly levels: number[] = [];
  private readonly parents: number[] = [];
  /** The index after the last heading of each heading's subtree. */
  private readonly ends: number[] = [];
  /** The headings whose subtree is not closed yet, outermost first. */
  private readonly open: number[] = [];

  get count(): number {
    return this.levels.length;
  }

  /** Adds the document's next heading (of level 1 to 6) and answers its index. */
  add(level: number): number {
    const { open } = this;
    while (open.length > 0 && this.levels[open[open.length - 1]!]! >= level) open.pop();
    const index = this.levels.length;
    this.levels.push(level);
    this.parents.push(open.length > 0 ? open[open.length - 1]! : -1);
    this.ends.push(index + 1);
    for (const ancestor of open) this.ends[ancestor] = index + 1;
    open.push(index);
    return index;
  }

  /** The heading's parent, or -1 at the top level. */
  parentOf(index: number): number {
    return this.parents[index] ?? -1;
  }

  hasChildren(index: number): boolean {
    return (this.ends[index] ?? 0) > index + 1;
  }

  /** Whether `ancestor` holds `index` in its subtree (a heading does not hold itself). */
  holds(ancestor: number, index: number): boolean {
    return ancestor < index && index < (this.ends[ancestor] ?? 0);
  }

  /** The rows shown, in document order: every heading that no folded heading above it hides. */
  shownRows(isFolded: (index: number) => boolean): number[] {
    const rows: number[] = [];
    for (let index = 0; index < this.levels.length; ) {
      rows.push(index);
      index = this.hasChildren(index) && isFolded(index) ? this.ends[index]! : index + 1;
    }
    return rows;
  }
}

/** The height of a row: one with a fold button may be taller than one without. */
export type RowHeights = { plain: number; parent: number };

/** The top of each shown row and, last, the end of the rows, from the top of the first. */
export function rowTops(rows: readonly number[], tree: OutlineRows, heights: RowHeights): number[] {
  const tops = [0];
  for (let position = 0; position < rows.length; position += 1) {
    tops[position + 1] = tops[position]! + (tree.hasChildren(rows[position]!) ? heights.parent : heights.plain);
  }
  return tops;
}

export type RowRange = { first: number; end: number };

/** The shown rows [first, end) that reach into [from, to). */
export function rowsBetween(tops: readonly number[], from: number, to: number): RowRange {
  const count = tops.length - 1;
  // Row p lies in [tops[p], tops[p + 1]): the first whose bottom is below `from`, up to the first whose top is at `to` or below.
  const first = Math.min(count, firstWhere(tops, 1, (top) => top > from) - 1);
  const end = Math.max(first, Math.min(count, firstWhere(tops, 0, (top) => top >= to)));
  return { first, end };
}

/** The first position from `start` on whose value passes (values rise, so the test once passed stays passed). */
function firstWhere(tops: readonly number[], start: number, passes: (top: number) => boolean): number {
  let low = start;
  let high = tops.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (passes(tops[middle]!)) high = middle;
    else low = middle + 1;
  }
  return low;
}
