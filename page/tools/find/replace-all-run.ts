// Replace all over one text a slice at a time: the matches are found and the
// text after is built as the slices go, so no frame holds a walk over the
// whole of a long document. The finished run is handed to the edit dispatch
// as one edit. Pure: the caller owns the clock and the frames.
import type { TextReplacement } from "../../editor";

/** How much one step of a run does, and the form of its edit. */
export interface ReplaceAllLimits {
  /** Characters a step searches at most between two looks at the clock. */
  windowCharacters: number;
  /** Matches a step takes at most. */
  matchesPerStep: number;
  /**
   * Up to this many matches the edit carries every replacement (the line
   * index moves its starts along them); beyond, one replacement covering
   * them all, which costs the same whatever their number.
   */
  separateChanges: number;
}

const replaceAllLimits: ReplaceAllLimits = { windowCharacters: 1 << 18, matchesPerStep: 512, separateChanges: 20000 };

/** The finished run as one edit: its replacements and the whole text they give. */
export interface ReplaceAllEdit {
  changes: TextReplacement[];
  /** The text after every replacement, built by the run. */
  text: string;
  /** Occurrences replaced. */
  count: number;
}

export class ReplaceAllRun {
  private readonly matchStarts: number[] = [];
  /** Finished pieces of the text after, in order. */
  private readonly pieces: string[] = [];
  /** Offset of the text before up to which the pieces reach. */
  private copied = 0;
  /** Where the search goes on. */
  private from = 0;
  private finished: ReplaceAllEdit | null = null;

  constructor(
    readonly text: string,
    readonly needle: string,
    readonly replacement: string,
    private readonly limits: ReplaceAllLimits = replaceAllLimits,
  ) {
    if (needle === "") this.finished = { changes: [], text, count: 0 };
  }

  get done(): boolean {
    return this.finished !== null;
  }

  /** Works until the clock reaches `deadline` (one step at least); true once the run is finished. */
  advance(deadline: number, clock: () => number): boolean {
    do this.step();
    while (!this.finished && clock() < deadline);
    return this.finished !== null;
  }

  /** Runs the rest at once and answers the edit. */
  finish(): ReplaceAllEdit {
    while (!this.finished) this.step();
    return this.finished;
  }

  /** The finished edit, or null while the run goes on. */
  result(): ReplaceAllEdit | null {
    return this.finished;
  }

  /**
   * Takes the next matches of one search window (or up to the step's count)
   * into a new piece; once the search has passed the end, joins the pieces
   * in a step of its own.
   */
  private step(): void {
    const { text, needle, replacement } = this;
    if (this.from >= text.length) {
      this.complete();
      return;
    }
    const { windowCharacters, matchesPerStep } = this.limits;
    const windowEnd = Math.min(text.length, this.from + windowCharacters);
    // Matches starting inside the window, the last one reaching past it.
    const window = text.slice(this.from, windowEnd + needle.length - 1);
    const parts: string[] = [];
    let taken = 0;
    let at = window.indexOf(needle);
    while (at !== -1 && taken < matchesPerStep) {
      const start = this.from + at;
      parts.push(text.slice(this.copied, start), replacement);
      this.matchStarts.push(start);
      this.copied = start + needle.length;
      taken += 1;
      at = window.indexOf(needle, at + needle.length);
    }
    if (parts.length > 0) this.pieces.push(parts.join(""));
    // Stopped at the step's count: the next step searches on from the last match's end.
    this.from = at !== -1 ? this.copied : Math.max(windowEnd, this.copied);
  }

  private complete(): void {
    const { text, needle, replacement, matchStarts } = this;
    const count = matchStarts.length;
    if (count === 0) {
      this.finished = { changes: [], text, count };
      return;
    }
    // One join, tail included: the text is flat at once, not a concatenation resolved later.
    this.pieces.push(text.slice(this.copied));
    const after = this.pieces.join("");
    let changes: TextReplacement[];
    if (count <= this.limits.separateChanges) {
      changes = matchStarts.map((start) => ({ start, end: start + needle.length, text: replacement }));
    } else {
      const first = matchStarts[0]!;
      const last = matchStarts[count - 1]! + needle.length;
      changes = [{ start: first, end: last, text: after.slice(first, after.length - (text.length - last)) }];
    }
    this.finished = { changes, text: after, count };
  }
}
