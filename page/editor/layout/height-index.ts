// Heights of the document's rows and their running sums, so that a row's
// top and the row at a pixel are found in O(log n) (a Fenwick tree over the
// heights). Rows are numbered from 1; a row that was never measured has the
// default height (one line). Pure arithmetic, no DOM.

export class HeightIndex {
  /** Heights and their Fenwick tree; null while every row has the default height. */
  private heights: Float64Array | null = null;
  private tree: Float64Array | null = null;
  private count: number;
  private rowHeight: number;

  constructor(rows: number, rowHeight: number) {
    this.rowHeight = rowHeight > 0 ? rowHeight : 1;
    this.count = Math.max(1, Math.floor(rows));
  }

  get rows(): number {
    return this.count;
  }

  get defaultHeight(): number {
    return this.rowHeight;
  }

  /** True while every row has the default height (rows are then found by division, and nothing is stored). */
  get uniform(): boolean {
    return this.heights === null;
  }

  private rebuildTree(): void {
    const heights = this.heights!;
    const tree = new Float64Array(this.count + 1);
    for (let i = 1; i <= this.count; i += 1) {
      tree[i]! += heights[i - 1]!;
      const parent = i + (i & -i);
      if (parent <= this.count) tree[parent]! += tree[i]!;
    }
    this.tree = tree;
  }

  /** Starts over with `rows` rows of `rowHeight` each. */
  reset(rows: number, rowHeight: number = this.rowHeight): void {
    this.rowHeight = rowHeight > 0 ? rowHeight : 1;
    this.count = Math.max(1, Math.floor(rows));
    this.heights = null;
    this.tree = null;
  }

  /** Takes every row's height at once (one per row; a missing or non-positive one is the default). */
  assign(heights: ArrayLike<number>): void {
    const values = new Float64Array(this.count).fill(this.rowHeight);
    for (let i = 0; i < Math.min(this.count, heights.length); i += 1) if (heights[i]! > 0) values[i] = heights[i]!;
    this.heights = values;
    this.rebuildTree();
  }

  heightOf(row: number): number {
    return this.heights ? this.heights[this.clampRow(row) - 1]! : this.rowHeight;
  }

  /** Sets one row's height; false when it did not change. */
  setHeight(row: number, height: number): boolean {
    if (row < 1 || row > this.count) return false;
    const value = height > 0 ? height : this.rowHeight;
    if (!this.heights) {
      if (value === this.rowHeight) return false;
      // The first row off the default height: heights and sums are kept from now on.
      this.heights = new Float64Array(this.count).fill(this.rowHeight);
      this.heights[row - 1] = value;
      this.rebuildTree();
      return true;
    }
    const delta = value - this.heights[row - 1]!;
    if (delta === 0) return false;
    this.heights[row - 1] = value;
    for (let i = row; i <= this.count; i += i & -i) this.tree![i]! += delta;
    return true;
  }

  /** Sum of the heights of rows 1 … row − 1: the top of the row. */
  topOf(row: number): number {
    const before = Math.min(Math.max(0, Math.floor(row) - 1), this.count);
    if (!this.tree) return before * this.rowHeight;
    let sum = 0;
    for (let i = before; i > 0; i -= i & -i) sum += this.tree[i]!;
    return sum;
  }

  get totalHeight(): number {
    return this.topOf(this.count + 1);
  }

  /** The row that holds the pixel y (0 at the top of row 1); clamped to the first and last row. */
  rowAt(y: number): number {
    if (!(y > 0)) return 1;
    const tree = this.tree;
    if (!tree) return this.clampRow(Math.floor(y / this.rowHeight) + 1);
    let position = 0;
    let remaining = y;
    let step = 1;
    while (step * 2 <= this.count) step *= 2;
    for (; step > 0; step >>= 1) {
      const next = position + step;
      if (next <= this.count && tree[next]! <= remaining) {
        position = next;
        remaining -= tree[next]!;
      }
    }
    return this.clampRow(position + 1);
  }

  /**
   * The rows of an edit: `removeCount` rows from `startRow` are replaced by
   * `insertCount` rows of the default height; the rows after keep theirs.
   */
  splice(startRow: number, removeCount: number, insertCount: number): void {
    const start = Math.min(Math.max(1, startRow), this.count + 1) - 1;
    const removed = Math.min(Math.max(0, removeCount), this.count - start);
    const inserted = Math.max(0, insertCount);
    const next = Math.max(1, this.count - removed + inserted);
    if (this.heights) {
      const heights = new Float64Array(next).fill(this.rowHeight);
      heights.set(this.heights.subarray(0, Math.min(start, next)));
      const tail = this.heights.subarray(start + removed);
      if (start + inserted < next) heights.set(tail.subarray(0, next - start - inserted), start + inserted);
      this.heights = heights;
    }
    this.count = next;
    if (this.heights) this.rebuildTree();
  }

  private clampRow(row: number): number {
    return Math.min(Math.max(1, Math.floor(row)), this.count);
  }
}
