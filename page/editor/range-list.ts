// A sorted list of ranges that an edit can cut, join and move without
// touching the ranges it moves: the list is made of runs of ranges in arrays
// it never writes, each read with its own offset shift. The scan keeps its
// comments and literals this way, so a key typed at the top of a long text
// moves every range after it by adding to one shift, not by copying them.
import type { TextRange } from "./text";

interface Run {
  readonly ranges: readonly TextRange[];
  readonly from: number;
  readonly to: number;
  /** Added to the offsets of the run's ranges as they are read. */
  readonly shift: number;
}

/** Runs a list holds at most before it is copied into one array: lookups stay a bisection of a short list. */
const maximumRuns = 32;

export class RangeList {
  static readonly empty = new RangeList([]);

  readonly length: number;
  // Private fields, not properties: two lists of the same ranges compare equal however they are cut into runs.
  readonly #runs: readonly Run[];
  /** The index in the list of each run's first range, and the length last. */
  readonly #firsts: number[] = [];
  #flat: TextRange[] | null = null;

  private constructor(runs: readonly Run[]) {
    this.#runs = runs;
    let count = 0;
    for (const run of runs) {
      this.#firsts.push(count);
      count += run.to - run.from;
    }
    this.#firsts.push(count);
    this.length = count;
  }

  /** The list of `ranges`, which nobody writes to afterwards. */
  static of(ranges: readonly TextRange[]): RangeList {
    return ranges.length === 0 ? RangeList.empty : new RangeList([{ ranges, from: 0, to: ranges.length, shift: 0 }]);
  }

  /** The lists one after another; copied into one array when they make too many runs. */
  static join(parts: readonly (RangeList | readonly TextRange[])[]): RangeList {
    const runs: Run[] = [];
    for (const part of parts) {
      const list = part instanceof RangeList ? part : RangeList.of(part);
      for (const run of list.#runs) {
        const last = runs[runs.length - 1];
        // A run going on where the one before stopped, in the same array and shift, becomes one with it.
        if (last && last.ranges === run.ranges && last.to === run.from && last.shift === run.shift) {
          runs[runs.length - 1] = { ...last, to: run.to };
        } else runs.push(run);
      }
    }
    const joined = new RangeList(runs);
    return runs.length > maximumRuns ? RangeList.of(joined.toArray()) : joined;
  }

  private runIndex(index: number): number {
    const firsts = this.#firsts;
    let low = 0;
    let high = firsts.length - 2;
    while (low < high) {
      const middle = (low + high + 1) >>> 1;
      if (firsts[middle]! <= index) low = middle;
      else high = middle - 1;
    }
    return low;
  }

  start(index: number): number {
    const r = this.runIndex(index);
    const run = this.#runs[r]!;
    return run.ranges[run.from + index - this.#firsts[r]!]!.start + run.shift;
  }

  end(index: number): number {
    const r = this.runIndex(index);
    const run = this.#runs[r]!;
    return run.ranges[run.from + index - this.#firsts[r]!]!.end + run.shift;
  }

  /** The range at `index`: the stored object itself where its run is not shifted. */
  at(index: number): TextRange {
    const r = this.runIndex(index);
    const run = this.#runs[r]!;
    const range = run.ranges[run.from + index - this.#firsts[r]!]!;
    return run.shift === 0 ? range : { start: range.start + run.shift, end: range.end + run.shift };
  }

  /** The ranges from index `from` to `to` (exclusive). */
  slice(from: number, to = this.length): RangeList {
    const start = Math.max(0, from);
    const end = Math.min(this.length, to);
    if (start >= end) return RangeList.empty;
    if (start === 0 && end === this.length) return this;
    const runs: Run[] = [];
    for (let r = this.runIndex(start); r < this.#runs.length && this.#firsts[r]! < end; r += 1) {
      const run = this.#runs[r]!;
      const first = this.#firsts[r]!;
      runs.push({ ...run, from: run.from + Math.max(0, start - first), to: run.from + Math.min(end, this.#firsts[r + 1]!) - first });
    }
    return new RangeList(runs);
  }

  /** The same ranges moved by `delta`. */
  shifted(delta: number): RangeList {
    if (delta === 0 || this.length === 0) return this;
    return new RangeList(this.#runs.map((run) => ({ ...run, shift: run.shift + delta })));
  }

  /**
   * The index of the first range that ends after `offset`, the length when
   * none does; the ranges must be sorted with their ends rising.
   */
  firstEndingAfter(offset: number): number {
    let low = 0;
    let high = this.length;
    // The run first, then within it: no range is read through the run search twice.
    let r = 0;
    let runsHigh = this.#runs.length;
    while (r < runsHigh) {
      const middle = (r + runsHigh) >>> 1;
      const run = this.#runs[middle]!;
      if (run.ranges[run.to - 1]!.end + run.shift <= offset) r = middle + 1;
      else runsHigh = middle;
    }
    if (r === this.#runs.length) return this.length;
    const run = this.#runs[r]!;
    low = run.from;
    high = run.to;
    while (low < high) {
      const middle = (low + high) >>> 1;
      if (run.ranges[middle]!.end + run.shift <= offset) low = middle + 1;
      else high = middle;
    }
    return this.#firsts[r]! + low - run.from;
  }

  /** Every range as one array (made once, then the same array). */
  toArray(): TextRange[] {
    if (this.#flat === null) {
      if (this.#runs.length === 1 && this.#runs[0]!.shift === 0 && this.#runs[0]!.from === 0 && this.#runs[0]!.to === this.#runs[0]!.ranges.length) {
        this.#flat = this.#runs[0]!.ranges as TextRange[];
      } else {
        const flat: TextRange[] = [];
        for (const run of this.#runs) {
          for (let index = run.from; index < run.to; index += 1) {
            const range = run.ranges[index]!;
            flat.push(run.shift === 0 ? range : { start: range.start + run.shift, end: range.end + run.shift });
          }
        }
        this.#flat = flat;
      }
    }
    return this.#flat;
  }

  *[Symbol.iterator](): IterableIterator<TextRange> {
    for (let index = 0; index < this.length; index += 1) yield this.at(index);
  }

  /**
   * How many ranges at the start of this list and of `other` are the same
   * stored ranges read with the same shift, so equal without reading them
   * (lists cut from one another share them; equal ranges stored apart are
   * not counted).
   */
  sharedStart(other: RangeList): number {
    let count = 0;
    for (let r = 0; r < this.#runs.length && r < other.#runs.length; r += 1) {
      const a = this.#runs[r]!;
      const b = other.#runs[r]!;
      if (a.ranges !== b.ranges || a.from !== b.from || a.shift !== b.shift) break;
      count += Math.min(a.to, b.to) - a.from;
      if (a.to !== b.to) break;
    }
    return count;
  }

  /** `sharedStart` from the ends: the same stored ranges, read in `other` moved by `delta` from this list. */
  sharedEnd(other: RangeList, delta: number): number {
    let count = 0;
    for (let a = this.#runs.length - 1, b = other.#runs.length - 1; a >= 0 && b >= 0; a -= 1, b -= 1) {
      const mine = this.#runs[a]!;
      const theirs = other.#runs[b]!;
      if (mine.ranges !== theirs.ranges || mine.to !== theirs.to || mine.shift + delta !== theirs.shift) break;
      count += mine.to - Math.max(mine.from, theirs.from);
      if (mine.from !== theirs.from) break;
    }
    return count;
  }
}
