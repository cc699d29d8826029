// The start offset of every line of a document, moved along with each edit
// instead of being counted again from the text. Lines are numbered from 1;
// offsets are UTF-16 code units; line breaks are "\n". No DOM here.
import type { TextChange, TextRange } from "../text";

/** Line reads that the view and the tools need, answered without a pass over the text. */
export interface LineLookup {
  readonly lineCount: number;
  /** Offset where the 1-based line starts: 0 below line 1, the text length past the last line. */
  lineStart(line: number): number;
  /** Offset of the line break ending the line, or the text length for the last line. */
  lineEnd(line: number): number;
  /** The 1-based line holding the offset (an offset on a line break belongs to the line it ends). */
  lineAt(offset: number): number;
  /** The line holding the offset, without its line break. */
  lineRangeAt(offset: number): TextRange;
  /** A 1-based line of the greatest length (in code units). */
  longestLine(): number;
}

/**
 * Where each line of a text starts (0, then the offset after each "\n") and
 * its first longest line (1-based), found elsewhere from the same text.
 */
export interface FoundLines {
  starts: Uint32Array;
  longest: number;
}

/** Above this many new lines an edit builds the array anew instead of splicing it. */
const spliceLimit = 20000;

/**
 * Appends `base` plus the offset after each line break of the text to
 * `starts`. `indexOf` finds the breaks: it skips the text between them far
 * faster than a loop over its char codes.
 */
function lineBreakOffsets(text: string, base: number, starts: number[] = []): number[] {
  let index = text.indexOf("\n");
  while (index !== -1) {
    starts.push(base + index + 1);
    index = text.indexOf("\n", index + 1);
  }
  return starts;
}

export function countLineBreaks(text: string): number {
  let count = 0;
  let index = text.indexOf("\n");
  while (index !== -1) {
    count += 1;
    index = text.indexOf("\n", index + 1);
  }
  return count;
}

export class LineIndex implements LineLookup {
  /** Found lines come as a typed array, read as they are and copied into an array at the first edit. */
  private starts: number[] | Uint32Array;
  private length: number;
  /** A longest line, found on the first ask and kept along the edits that cannot shorten it. */
  private longest: { line: number; length: number } | null = null;

  private constructor(starts: number[] | Uint32Array, length: number) {
    this.starts = starts;
    this.length = length;
  }

  /** The index of a whole text: one pass, for a document that arrives from outside. */
  static of(text: string): LineIndex {
    // Filled in place: a spread copy of a long document's starts cost as much as finding them.
    return new LineIndex(lineBreakOffsets(text, 0, [0]), text.length);
  }

  /** The index of a text of `length` code units from its lines found elsewhere (as `of` finds them). */
  static fromFoundLines(found: FoundLines, length: number): LineIndex {
    const index = new LineIndex(found.starts, length);
    const line = found.longest;
    index.longest = { line, length: index.lineEnd(line) - index.lineStart(line) };
    return index;
  }

  get lineCount(): number {
    return this.starts.length;
  }

  get textLength(): number {
    return this.length;
  }

  lineStart(line: number): number {
    if (line <= 1) return 0;
    return line > this.starts.length ? this.length : this.starts[line - 1]!;
  }

  lineEnd(line: number): number {
    if (line < 1) return this.starts.length > 1 ? this.starts[1]! - 1 : this.length;
    return line >= this.starts.length ? this.length : this.starts[line]! - 1;
  }

  lineAt(offset: number): number {
    const at = Math.min(Math.max(offset, 0), this.length);
    let low = 0;
    let high = this.starts.length - 1;
    // The last start at or before the offset.
    while (low < high) {
      const mid = (low + high + 1) >> 1;
      if (this.starts[mid]! <= at) low = mid;
      else high = mid - 1;
    }
    return low + 1;
  }

  lineRangeAt(offset: number): TextRange {
    const line = this.lineAt(offset);
    return { start: this.lineStart(line), end: this.lineEnd(line) };
  }

  longestLine(): number {
    if (!this.longest) this.longest = this.longestOf(1, this.starts.length);
    return this.longest.line;
  }

  private lineLength(line: number): number {
    return this.lineEnd(line) - this.lineStart(line);
  }

  /** The first longest line from `first` to `last` (1-based, inclusive). */
  private longestOf(first: number, last: number): { line: number; length: number } {
    let best = { line: first, length: -1 };
    for (let line = first; line <= last; line += 1) {
      const length = this.lineLength(line);
      if (length > best.length) best = { line, length };
    }
    return best;
  }

  /**
   * Keeps the longest line along a replacement that turned the 1-based lines
   * `first`..`first + removed` into `first`..`first + added`: only a
   * shortened longest line makes the next ask look at every line again.
   */
  private moveLongest(first: number, removed: number, added: number): void {
    const kept = this.longest;
    if (!kept) return;
    const changed = this.longestOf(first, first + added);
    if (kept.line > first + removed) kept.line += added - removed;
    else if (kept.line >= first) {
      this.longest = changed.length >= kept.length ? changed : null;
      return;
    }
    if (changed.length > kept.length) this.longest = changed;
  }

  private editableStarts(): number[] {
    if (!Array.isArray(this.starts)) this.starts = Array.from(this.starts);
    return this.starts;
  }

  /**
   * Moves the index along one replacement: `removedText` at `start` became
   * `insertedText`. Costs the changed lines plus one shift of the later starts.
   */
  applyChange(start: number, removedText: string, insertedText: string): void {
    const first = this.lineAt(start) - 1;
    const removed = countLineBreaks(removedText);
    const added = lineBreakOffsets(insertedText, start);
    const shift = insertedText.length - removedText.length;
    const tailFrom = first + 1 + removed;
    const starts = this.editableStarts();
    if (added.length > spliceLimit) {
      const tail = starts.slice(tailFrom);
      for (let index = 0; index < tail.length; index += 1) tail[index]! += shift;
      this.starts = starts.slice(0, first + 1).concat(added, tail);
    } else {
      if (shift !== 0) {
        for (let index = tailFrom; index < starts.length; index += 1) starts[index]! += shift;
      }
      if (removed > 0 || added.length > 0) starts.splice(first + 1, removed, ...added);
    }
    this.length += shift;
    this.moveLongest(first + 1, removed, added.length);
  }

  /**
   * Moves the index along several replacements at once (sorted, not
   * overlapping, offsets of the text before): one walk over the starts and
   * the inserted texts, where a replacement at a time would shift the later
   * starts once for each.
   */
  applyChanges(changes: readonly TextChange[]): void {
    if (changes.length === 1) {
      const only = changes[0]!;
      this.applyChange(only.beforeStart, only.removedText, only.insertedText);
      return;
    }
    if (changes.length === 0) return;
    const withinLines = changes.every(
      (change) => this.lineAt(change.beforeStart) === this.lineAt(change.beforeEnd) && !change.insertedText.includes("\n"),
    );
    const shift = withinLines ? this.shiftStarts(changes) : this.rebuildStarts(changes);
    this.length += shift;
    this.longest = null;
  }

  /** Moves the starts in place along replacements that neither remove nor add a line break; answers the growth. */
  private shiftStarts(changes: readonly TextChange[]): number {
    const starts = this.editableStarts();
    let at = 0;
    let shift = 0;
    for (const change of changes) {
      while (at < starts.length && starts[at]! <= change.beforeStart) starts[at++]! += shift;
      shift += change.insertedText.length - (change.beforeEnd - change.beforeStart);
    }
    while (at < starts.length) starts[at++]! += shift;
    return shift;
  }

  /** Builds the starts anew along the replacements in one walk; answers the growth. */
  private rebuildStarts(changes: readonly TextChange[]): number {
    const old = this.starts;
    const starts: number[] = [];
    let at = 0;
    let shift = 0;
    for (const change of changes) {
      // A start follows a line break: it goes when that break is replaced.
      while (at < old.length && old[at]! <= change.beforeStart) starts.push(old[at++]! + shift);
      while (at < old.length && old[at]! <= change.beforeEnd) at += 1;
      lineBreakOffsets(change.insertedText, change.beforeStart + shift, starts);
      shift += change.insertedText.length - (change.beforeEnd - change.beforeStart);
    }
    while (at < old.length) starts.push(old[at++]! + shift);
    this.starts = starts;
    return shift;
  }
}
