// The open brackets of pair walks, kept as a tree of entries: each entry is
// an opener's offset and the entry below it, so a stack is one entry (its
// top) and taking a walk's state, or going back to one, costs nothing
// whatever the depth. Entries are never changed once pushed, except when an
// edit moves the offsets after it (`shiftFrom`); those no walk state reaches
// any more are dropped by `compact`.

/** No entry: the empty stack. */
export const emptyStack = -1;

export class OpenerTree {
  private at = new Int32Array(1024);
  private below = new Int32Array(1024);
  private depths = new Int32Array(1024);
  /** Entries pushed (live or not). */
  size = 0;

  /** The stack `top` with an opener at `offset` pushed on it. */
  push(top: number, offset: number): number {
    if (this.size === this.at.length) this.grow(this.size * 2);
    const entry = this.size++;
    this.at[entry] = offset;
    this.below[entry] = top;
    this.depths[entry] = top === emptyStack ? 1 : this.depths[top]! + 1;
    return entry;
  }

  /** The stack under the top entry. */
  pop(top: number): number {
    return this.below[top]!;
  }

  /** The opener's offset of the top entry. */
  offsetOf(top: number): number {
    return this.at[top]!;
  }

  depth(top: number): number {
    return top === emptyStack ? 0 : this.depths[top]!;
  }

  /** The stack's openers, bottom first. */
  offsets(top: number): Int32Array {
    const offsets = new Int32Array(this.depth(top));
    for (let entry = top, index = offsets.length - 1; entry !== emptyStack; entry = this.below[entry]!, index -= 1) {
      offsets[index] = this.at[entry]!;
    }
    return offsets;
  }

  /**
   * Whether stacks `a` and `b` hold the same openers, with `b`'s offsets
   * read through `move`; read from the top until both reach one shared entry.
   */
  same(a: number, b: number, move: (offset: number) => number): boolean {
    if (this.depth(a) !== this.depth(b)) return false;
    for (; a !== b; a = this.below[a]!, b = this.below[b]!) {
      if (this.at[a] !== move(this.at[b]!)) return false;
    }
    return true;
  }

  /** Moves the offsets at or after `from` of the entries before entry `count` by `delta` (an edit before them). */
  shiftFrom(from: number, delta: number, count: number): void {
    const at = this.at;
    for (let entry = 0; entry < count; entry += 1) if (at[entry]! >= from) at[entry] = at[entry]! + delta;
  }

  /**
   * Keeps only the entries under the given tops, in their order, and
   * answers each top's new entry (same order as `tops`).
   */
  compact(tops: readonly number[]): number[] {
    const kept = new Uint8Array(this.size);
    for (const top of tops) {
      for (let entry = top; entry !== emptyStack && kept[entry] === 0; entry = this.below[entry]!) kept[entry] = 1;
    }
    const moved = new Int32Array(this.size);
    let next = 0;
    for (let entry = 0; entry < this.size; entry += 1) {
      if (kept[entry] === 0) continue;
      // Entries below come first, so theirs have moved already.
      const below = this.below[entry]!;
      this.at[next] = this.at[entry]!;
      this.below[next] = below === emptyStack ? emptyStack : moved[below]!;
      this.depths[next] = this.depths[entry]!;
      moved[entry] = next;
      next += 1;
    }
    this.size = next;
    return tops.map((top) => (top === emptyStack ? emptyStack : moved[top]!));
  }

  private grow(length: number): void {
    const grown = (old: Int32Array) => {
      const array = new Int32Array(length);
      array.set(old.subarray(0, this.size));
      return array;
    };
    this.at = grown(this.at);
    this.below = grown(this.below);
    this.depths = grown(this.depths);
  }
}
