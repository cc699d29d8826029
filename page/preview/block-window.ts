// Where each block of a long preview lies, without the blocks in the
// document: one height per block (estimated from its source until it has
// been laid out once, then measured), summed in a Fenwick tree so that the
// block at a scroll position and the top of a block cost a logarithm of the
// block count, also while heights change.

/** The height of a block not laid out yet, from its source: rows of wrapped text and a gap. */
export function estimateBlockHeight(source: string, charsPerRow: number, rowHeight: number, gap: number): number {
  let rows = 0;
  let lineStart = 0;
  for (;;) {
    let lineEnd = source.indexOf("\n", lineStart);
    if (lineEnd < 0) lineEnd = source.length;
    const length = lineEnd - lineStart;
    if (length > 0) rows += Math.ceil(length / charsPerRow);
    if (lineEnd >= source.length) break;
    lineStart = lineEnd + 1;
  }
  return Math.max(1, rows) * rowHeight + gap;
}

export class BlockHeights {
  private heights: number[] = [];
  /** Fenwick tree over `heights`, of a capacity that doubles as blocks are added. */
  private tree = new Float64Array(16);
  private measuredFlags: boolean[] = [];

  get count(): number {
    return this.heights.length;
  }

  get total(): number {
    return this.top(this.heights.length);
  }

  heightOf(index: number): number {
    return this.heights[index] ?? 0;
  }

  isMeasured(index: number): boolean {
    return this.measuredFlags[index] === true;
  }

  /** Adds a block at the end with its height, measured or estimated. */
  push(height: number, measured: boolean): void {
    const index = this.heights.length;
    this.heights.push(height);
    this.measuredFlags.push(measured);
    if (this.heights.length >= this.tree.length) this.rebuild(this.tree.length * 2);
    else this.add(index, height);
  }

  /** Drops the blocks from `count` on. */
  truncate(count: number): void {
    if (count >= this.heights.length) return;
    this.heights.length = count;
    this.measuredFlags.length = count;
    this.rebuild(this.tree.length);
  }

  /** Sets a block's height; a measured one stays until the next `set` of that block. */
  set(index: number, height: number, measured = true): void {
    const old = this.heights[index];
    if (old === undefined) return;
    this.measuredFlags[index] = measured;
    if (old === height) return;
    this.heights[index] = height;
    this.add(index, height - old);
  }

  /** The sum of the heights of the blocks before `index`. */
  top(index: number): number {
    let sum = 0;
    for (let position = Math.min(index, this.heights.length); position > 0; position -= position & -position) sum += this.tree[position]!;
    return sum;
  }

  /** The block that covers the position `y` (the last one past the end, 0 when there is none). */
  indexAt(y: number): number {
    const count = this.heights.length;
    if (count === 0) return 0;
    let position = 0;
    let rest = y;
    for (let step = highestBit(this.tree.length - 1); step > 0; step >>= 1) {
      const next = position + step;
      if (next <= count && this.tree[next]! <= rest) {
        position = next;
        rest -= this.tree[next]!;
      }
    }
    return Math.min(position, count - 1);
  }

  private add(index: number, delta: number): void {
    for (let position = index + 1; position < this.tree.length; position += position & -position) this.tree[position] += delta;
  }

  private rebuild(capacity: number): void {
    while (capacity <= this.heights.length) capacity *= 2;
    const tree = new Float64Array(capacity);
    // Every node passes its sum on, the empty ones past the end too: a node past the end may hold heights before it.
    for (let position = 1; position < capacity; position += 1) {
      if (position <= this.heights.length) tree[position] += this.heights[position - 1]!;
      const parent = position + (position & -position);
      if (parent < capacity) tree[parent] += tree[position]!;
    }
    this.tree = tree;
  }
}

function highestBit(value: number): number {
  let bit = 1;
  while (bit * 2 <= value) bit *= 2;
  return bit;
}

export type BlockRange = { first: number; end: number };

/** The blocks to have in the document for a view of `viewHeight` at `scrollTop`, with `margin` above and below. */
export function blocksToPlace(heights: BlockHeights, scrollTop: number, viewHeight: number, margin: number): BlockRange {
  if (heights.count === 0) return { first: 0, end: 0 };
  const first = heights.indexAt(Math.max(0, scrollTop - margin));
  const last = heights.indexAt(scrollTop + viewHeight + margin);
  return { first, end: last + 1 };
}

/** A place in the list: a block and how far below its top, kept while heights above it change. */
export type ScrollAnchor = { index: number; offset: number };

export function anchorAt(heights: BlockHeights, scrollTop: number): ScrollAnchor {
  const index = heights.indexAt(scrollTop);
  return { index, offset: scrollTop - heights.top(index) };
}

/** The scroll position that shows the anchor where it was. */
export function scrollTopOf(heights: BlockHeights, anchor: ScrollAnchor): number {
  return heights.top(anchor.index) + anchor.offset;
}
