// A walk's stops over a text, in text order, kept as the comment ranges are
// (see range-list.ts): runs of marks in arrays that only the list that made
// them appends to, each run read with its own shift of the fields that an
// edit before a mark moves (its position, the counts of what was found
// before it). A walk that joins the old walk after an edit takes the old
// marks past the join moved by adding to a shift, not by copying them.

/** A mark: its position and any other fields read through a shift. */
export type Mark<F extends string> = { position: number } & Record<F, number>;

/** What is added to the shifted fields of a stored mark as it is read. */
export type MarkShift<F extends string> = Readonly<Record<F | "position", number>>;

interface Run<M, F extends string> {
  readonly marks: M[];
  readonly from: number;
  to: number;
  readonly shift: MarkShift<F>;
}

/** Runs a list holds at most before it is copied into one array: lookups stay a bisection of a short list. */
const maximumRuns = 32;

/** The marks, `M`, of one walk; `F` names the fields besides the position that a shift moves. */
export class MarkList<M extends Mark<F>, F extends string> {
  #runs: Run<M, F>[] = [];
  /** The index in the list of each run's first mark. */
  #firsts: number[] = [];
  /** The array this list appends its own marks to (in its last run), or null. */
  #own: M[] | null = null;
  /** The shift that reads the stored marks as they are (the one object every unshifted run holds). */
  readonly #noShift: MarkShift<F>;
  length = 0;

  /** `fields`: what a shift moves, the position first. */
  constructor(readonly fields: readonly (F | "position")[]) {
    this.#noShift = Object.fromEntries(fields.map((field) => [field, 0])) as MarkShift<F>;
  }

  static of<M extends Mark<F>, F extends string>(fields: readonly (F | "position")[], marks: readonly M[]): MarkList<M, F> {
    const list = new MarkList<M, F>(fields);
    for (const mark of marks) list.push(mark);
    return list;
  }

  private addRun(run: Run<M, F>): void {
    if (run.to <= run.from) return;
    const last = this.#runs[this.#runs.length - 1];
    const shift = run.shift;
    // A run going on where the one before stopped, in the same array and shift, becomes one with it.
    if (last && last.marks === run.marks && last.to === run.from && this.sameShift(last.shift, shift)) {
      last.to = run.to;
    } else {
      this.#runs.push({ ...run });
      this.#firsts.push(this.length);
    }
    this.length += run.to - run.from;
  }

  push(mark: M): void {
    const last = this.#runs[this.#runs.length - 1];
    const own = this.#own;
    // Into its own array when the last run reads that array's end as it is.
    if (own && last && last.marks === own && last.to === own.length && last.shift === this.#noShift) {
      own.push(mark);
      last.to += 1;
      this.length += 1;
      return;
    }
    this.#own = [mark];
    this.addRun({ marks: this.#own, from: 0, to: 1, shift: this.#noShift });
  }

  /** The index of the run that holds `index`. */
  private runIndex(index: number): number {
    const firsts = this.#firsts;
    let low = 0;
    let high = firsts.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >>> 1;
      if (firsts[middle]! <= index) low = middle;
      else high = middle - 1;
    }
    return low;
  }

  /** The position of the mark at `index`. */
  position(index: number): number {
    const r = this.runIndex(index);
    const run = this.#runs[r]!;
    return run.marks[run.from + index - this.#firsts[r]!]!.position + run.shift.position;
  }

  /** The mark at `index`: the stored one itself where its run is not shifted. */
  at(index: number): M | undefined {
    if (index < 0 || index >= this.length) return undefined;
    const r = this.runIndex(index);
    const run = this.#runs[r]!;
    const mark = run.marks[run.from + index - this.#firsts[r]!]!;
    const { shift } = run;
    if (shift === this.#noShift) return mark;
    const moved: Record<string, unknown> = { ...mark };
    for (const field of this.fields) moved[field] = mark[field] + shift[field];
    return moved as M;
  }

  /** The index of the last mark at or before `offset`, or -1. */
  lastIndexAtOrBefore(offset: number): number {
    let low = 0;
    let high = this.length;
    while (low < high) {
      const middle = (low + high) >>> 1;
      if (this.position(middle) <= offset) low = middle + 1;
      else high = middle;
    }
    return low - 1;
  }

  /** The marks from index `from` to `to` (exclusive), sharing the stored ones; its own appends go to a new array. */
  slice(from: number, to = this.length): MarkList<M, F> {
    const list = new MarkList<M, F>(this.fields);
    list.append(this, from, to);
    return list;
  }

  /** Appends the marks of `other` (a list of the same fields) from index `from` to `to`, moved by `shift`. */
  append(other: MarkList<M, F>, from: number, to: number = other.length, shift: MarkShift<F> = this.#noShift): void {
    const start = Math.max(0, from);
    const end = Math.min(other.length, to);
    if (start >= end) return;
    for (let r = other.runIndex(start); r < other.#runs.length && other.#firsts[r]! < end; r += 1) {
      const run = other.#runs[r]!;
      const first = other.#firsts[r]!;
      const next = r + 1 < other.#runs.length ? other.#firsts[r + 1]! : other.length;
      this.addRun({
        marks: run.marks,
        from: run.from + Math.max(0, start - first),
        to: run.from + Math.min(end, next) - first,
        shift: this.addShifts(run.shift, shift),
      });
    }
    if (this.#runs.length > maximumRuns) this.flatten();
  }

  /** Copies the marks into one array of this list's own. */
  private flatten(): void {
    const marks: M[] = [];
    for (let index = 0; index < this.length; index += 1) marks.push(this.at(index)!);
    this.#runs = [];
    this.#firsts = [];
    this.#own = marks;
    this.length = 0;
    this.addRun({ marks, from: 0, to: marks.length, shift: this.#noShift });
  }

  private sameShift(a: MarkShift<F>, b: MarkShift<F>): boolean {
    return this.fields.every((field) => a[field] === b[field]);
  }

  private addShifts(a: MarkShift<F>, b: MarkShift<F>): MarkShift<F> {
    const sum = Object.fromEntries(this.fields.map((field) => [field, a[field] + b[field]])) as MarkShift<F>;
    // Unshifted runs share the one shift that reads the stored marks as they are.
    return this.sameShift(sum, this.#noShift) ? this.#noShift : sum;
  }
}
