// The comment walk's stops over a text, in text order, kept as the comment
// ranges are (see range-list.ts): runs of marks in arrays that only the list
// that made them appends to, each run read with its own shift of the
// positions and of the counts of what was found before them. A walk that
// joins the old walk after an edit takes the old marks past the join moved
// by adding to a shift, not by copying them.
import type { CommentWalkMark } from "./scan-comments";

/** What is added to a stored mark as it is read. */
export interface MarkShift {
  position: number;
  comments: number;
  literals: number;
}

interface Run {
  readonly marks: CommentWalkMark[];
  readonly from: number;
  to: number;
  readonly shift: MarkShift;
}

const noShift: MarkShift = { position: 0, comments: 0, literals: 0 };

/** Runs a list holds at most before it is copied into one array: lookups stay a bisection of a short list. */
const maximumRuns = 32;

export class MarkList {
  #runs: Run[] = [];
  /** The index in the list of each run's first mark. */
  #firsts: number[] = [];
  /** The array this list appends its own marks to (in its last run), or null. */
  #own: CommentWalkMark[] | null = null;
  length = 0;

  static of(marks: readonly CommentWalkMark[]): MarkList {
    const list = new MarkList();
    for (const mark of marks) list.push(mark);
    return list;
  }

  private addRun(run: Run): void {
    if (run.to <= run.from) return;
    const last = this.#runs[this.#runs.length - 1];
    const shift = run.shift;
    // A run going on where the one before stopped, in the same array and shift, becomes one with it.
    if (last && last.marks === run.marks && last.to === run.from && sameShift(last.shift, shift)) {
      last.to = run.to;
    } else {
      this.#runs.push({ ...run });
      this.#firsts.push(this.length);
    }
    this.length += run.to - run.from;
  }

  push(mark: CommentWalkMark): void {
    const last = this.#runs[this.#runs.length - 1];
    const own = this.#own;
    // Into its own array when the last run reads that array's end as it is.
    if (own && last && last.marks === own && last.to === own.length && last.shift === noShift) {
      own.push(mark);
      last.to += 1;
      this.length += 1;
      return;
    }
    this.#own = [mark];
    this.addRun({ marks: this.#own, from: 0, to: 1, shift: noShift });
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
  at(index: number): CommentWalkMark | undefined {
    if (index < 0 || index >= this.length) return undefined;
    const r = this.runIndex(index);
    const run = this.#runs[r]!;
    const mark = run.marks[run.from + index - this.#firsts[r]!]!;
    const { shift } = run;
    if (shift === noShift) return mark;
    return { ...mark, position: mark.position + shift.position, comments: mark.comments + shift.comments, literals: mark.literals + shift.literals };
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
  slice(from: number, to = this.length): MarkList {
    const list = new MarkList();
    list.append(this, from, to, noShift);
    return list;
  }

  /** Appends the marks of `other` from index `from` to `to`, moved by `shift`. */
  append(other: MarkList, from: number, to: number = other.length, shift: MarkShift = noShift): void {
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
        shift: addShifts(run.shift, shift),
      });
    }
    if (this.#runs.length > maximumRuns) this.flatten();
  }

  /** Copies the marks into one array of this list's own. */
  private flatten(): void {
    const marks: CommentWalkMark[] = [];
    for (let index = 0; index < this.length; index += 1) marks.push(this.at(index)!);
    this.#runs = [];
    this.#firsts = [];
    this.#own = marks;
    this.length = 0;
    this.addRun({ marks, from: 0, to: marks.length, shift: noShift });
  }
}

function sameShift(a: MarkShift, b: MarkShift): boolean {
  return a.position === b.position && a.comments === b.comments && a.literals === b.literals;
}

function addShifts(a: MarkShift, b: MarkShift): MarkShift {
  const sum = { position: a.position + b.position, comments: a.comments + b.comments, literals: a.literals + b.literals };
  // Unshifted runs share the one shift that reads the stored marks as they are.
  return sameShift(sum, noShift) ? noShift : sum;
}
