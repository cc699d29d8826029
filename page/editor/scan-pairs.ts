// Unmatched brackets and quotes of a text, skipping comments and
// regular-expression literals; and the PHP tags drawn over the highlighting.
// The pair walk is resumable, so a long text can be walked a slice at a time
// with the same result as one walk.
import { wholeText, type TextBuffer, type TextReader } from "./text-buffer";
import type { TextChange, TextRange } from "./text";
import { findRegexLiteralRanges, isEscapedAt } from "./scan";
import { OpenerTree, emptyStack } from "./scan-openers";
import { RangeList } from "./range-list";
import { MarkList } from "./scan-marks";

export interface SyntaxBoundary extends TextRange {
  className: string;
}

const openerOf: ReadonlyMap<string, string> = new Map([
  [")", "("],
  ["]", "["],
  ["}", "{"],
]);
const asciiBracket: ReadonlyMap<string, string> = new Map([
  ["（", "("],
  ["）", ")"],
  ["［", "["],
  ["］", "]"],
  ["｛", "{"],
  ["｝", "}"],
]);

function isQuote(ch: string): boolean {
  return ch === '"' || ch === "'" || ch === "`";
}

function tracksQuotes(language: string | null): boolean {
  return !!language && language !== "plaintext" && language !== "markdown";
}

/** The state of a pair walk where it stopped. */
export interface PairWalkMark {
  position: number;
  /** The open brackets: their top entry in the walk's opener tree. */
  stack: number;
  openQuote: MarkedQuote | null;
  /** Unmatched closers found before the position. */
  unmatched: number;
}

/**
 * An open quote as a mark holds it: its offset is an entry of the opener
 * tree, which an edit moves with the brackets' offsets. A quote opened
 * before an edit stays where it is while the mark moves past it, so the
 * mark's own fields are those that all move alike.
 */
export interface MarkedQuote {
  ch: string;
  entry: number;
}

/** The pair walk's marks over a text; an edit before a mark moves its position and count. */
export type PairMarks = MarkList<PairWalkMark, "unmatched">;

export function pairMarks(marks: readonly PairWalkMark[] = []): PairMarks {
  return MarkList.of<PairWalkMark, "unmatched">(["position", "unmatched"], marks);
}

function isAscending(values: ArrayLike<number>): boolean {
  for (let index = 1; index < values.length; index += 1) if (values[index]! < values[index - 1]!) return false;
  return true;
}

/**
 * The ranges of an earlier result of the same walk, sorted, that hold for
 * the offsets before `before` (where the text has not changed): their
 * objects are taken again rather than made anew.
 */
export interface EarlierRanges {
  ranges: readonly TextRange[];
  before: number;
}

/** The pair walk over a text whose comments and literals are all known. */
export class PairWalk {
  /** The walk has read every character before this offset. */
  position = 0;
  /**
   * The skipped ranges as two runs, each sorted and apart from the other
   * (comments, literals), walked side by side: a walk that goes on after an
   * edit reads only the ranges near it, where one joined list would cost a
   * pass over every comment of the text.
   */
  private readonly skip: readonly [RangeList, RangeList];
  private readonly quotes: boolean;
  private readonly unmatched: number[] = [];
  /** The open brackets: the top entry in `openers`. */
  private stack = emptyStack;
  private openQuote: { ch: string; at: number } | null = null;
  /** The open quote as the last mark took it, so that marks inside one long string share its entry. */
  private marked: { quote: { ch: string; at: number }; mark: MarkedQuote } | null = null;
  private skipIndex: [number, number] = [0, 0];

  /**
   * `apart`: the comments and the literals are each sorted and apart from
   * one another (the comment walk's merged findings); otherwise they are
   * sorted together here. `openers`: where the open brackets are kept,
   * shared with the walks whose marks this one may go on from.
   */
  /** `text` is read a character at a time: after an edit, only near it. */
  constructor(
    private readonly text: TextReader,
    commentRanges: RangeList | readonly TextRange[],
    language: string | null,
    regexLiterals: RangeList | readonly TextRange[],
    apart = false,
    readonly openers = new OpenerTree(),
  ) {
    this.quotes = tracksQuotes(language);
    const list = (ranges: RangeList | readonly TextRange[]) => (ranges instanceof RangeList ? ranges : RangeList.of(ranges));
    this.skip = apart
      ? [list(commentRanges), list(regexLiterals)]
      : [RangeList.of([...list(commentRanges), ...list(regexLiterals)].sort((a, b) => a.start - b.start || b.end - a.end)), RangeList.empty];
  }

  /** The walk's state where it stands now. */
  mark(): PairWalkMark {
    return { position: this.position, stack: this.stack, openQuote: this.markedQuote(), unmatched: this.unmatched.length };
  }

  private markedQuote(): MarkedQuote | null {
    const quote = this.openQuote;
    if (!quote) return null;
    if (this.marked?.quote !== quote) this.marked = { quote, mark: { ch: quote.ch, entry: this.openers.push(emptyStack, quote.at) } };
    return this.marked.mark;
  }

  /** The open quote a mark took, read from the opener tree. */
  private quoteOf(mark: MarkedQuote | null): { ch: string; at: number } | null {
    if (!mark) return null;
    const quote = { ch: mark.ch, at: this.openers.offsetOf(mark.entry) };
    this.marked = { quote, mark };
    return quote;
  }

  /**
   * Goes on from `mark`, taken by a walk over a text and skipped ranges
   * equal to these before the mark, with the unmatched closers that walk
   * had found before it.
   */
  resumeAt(mark: PairWalkMark, unmatched: readonly number[]): void {
    this.position = mark.position;
    this.stack = mark.stack;
    this.openQuote = this.quoteOf(mark.openQuote);
    this.unmatched.length = 0;
    for (let index = 0; index < mark.unmatched; index += 1) this.unmatched.push(unmatched[index]!);
    this.skipIndex = [this.skip[0].firstEndingAfter(mark.position), this.skip[1].firstEndingAfter(mark.position)];
  }

  /**
   * Ends the walk with the rest of another walk's findings: the unmatched
   * closers after the point where both agree, and its final state.
   */
  finishWith(unmatched: Iterable<number>, stack: number, openQuote: MarkedQuote | null): void {
    for (const at of unmatched) this.unmatched.push(at);
    this.stack = stack;
    this.openQuote = this.quoteOf(openQuote);
    this.position = this.text.length;
  }

  /** The unmatched closers found so far, in text order. */
  unmatchedClosers(): readonly number[] {
    return this.unmatched;
  }

  /** What a finished walk ends with: its unmatched closers (a copy), open brackets and open quote. */
  finalState(): { unmatched: number[]; stack: number; openQuote: MarkedQuote | null } {
    return { unmatched: [...this.unmatched], stack: this.stack, openQuote: this.markedQuote() };
  }

  get done(): boolean {
    return this.position >= this.text.length;
  }

  run(until = Infinity): void {
    const { text, quotes, unmatched, openers } = this;
    const [comments, literals] = this.skip;
    const stop = Math.min(text.length, until);
    let openQuote = this.openQuote;
    let stack = this.stack;
    let [commentIndex, literalIndex] = this.skipIndex;
    // The next comment's and literal's offsets, read once each (past the last: never reached).
    const startOf = (ranges: RangeList, index: number) => (index < ranges.length ? ranges.start(index) : Infinity);
    const endOf = (ranges: RangeList, index: number) => (index < ranges.length ? ranges.end(index) : Infinity);
    let commentStart = startOf(comments, commentIndex);
    let commentEnd = endOf(comments, commentIndex);
    let literalStart = startOf(literals, literalIndex);
    let literalEnd = endOf(literals, literalIndex);
    let i = this.position;
    for (; i < stop; i += 1) {
      while (commentEnd <= i) {
        commentIndex += 1;
        commentStart = startOf(comments, commentIndex);
        commentEnd = endOf(comments, commentIndex);
      }
      while (literalEnd <= i) {
        literalIndex += 1;
        literalStart = startOf(literals, literalIndex);
        literalEnd = endOf(literals, literalIndex);
      }
      if (commentStart <= i) {
        i = commentEnd - 1;
        continue;
      }
      if (literalStart <= i) {
        i = literalEnd - 1;
        continue;
      }
      const raw = text.charAt(i);
      const ch = asciiBracket.get(raw) ?? raw;
      if (openQuote) {
        if (ch === openQuote.ch && !isEscapedAt(text, i)) openQuote = null;
        continue;
      }
      if (quotes && isQuote(ch) && !isEscapedAt(text, i)) {
        openQuote = { ch, at: i };
      } else if (ch === "(" || ch === "[" || ch === "{") {
        stack = openers.push(stack, i);
      } else if (openerOf.has(ch)) {
        const top = stack === emptyStack ? undefined : openers.offsetOf(stack);
        const opener = text.charAt(top ?? -1);
        if (top !== undefined && (asciiBracket.get(opener) ?? opener) === openerOf.get(ch)) stack = openers.pop(stack);
        else unmatched.push(i);
      }
    }
    this.position = Math.max(i, this.position);
    this.openQuote = openQuote;
    this.stack = stack;
    this.skipIndex = [commentIndex, literalIndex];
  }

  /** The unmatched one-character ranges, sorted; complete once the walk is done. */
  result(earlier?: EarlierRanges): TextRange[] {
    const { unmatched } = this;
    const stack = this.openers.offsets(this.stack);
    const quote = this.openQuote?.at;
    if (!isAscending(unmatched) || !isAscending(stack)) {
      const all = [...unmatched];
      if (quote !== undefined) all.push(quote);
      for (const at of stack) all.push(at);
      return all.sort((a, b) => a - b).map((at) => ({ start: at, end: at + 1 }));
    }
    // Ranges as in the earlier result, while before the change: an edit at the end of a long line of
    // brackets makes a handful of range objects, not one per bracket.
    const old = earlier?.ranges ?? [];
    const before = earlier?.before ?? 0;
    let o = 0;
    const rangeAt = (at: number): TextRange => {
      if (at < before) {
        while (o < old.length && old[o]!.start < at) o += 1;
        if (o < old.length && old[o]!.start === at) return old[o]!;
      }
      return { start: at, end: at + 1 };
    };
    // Both runs are in text order already (closers as met, the stack bottom up): merged in one pass, as
    // a sort of a line of 100,000 open brackets cost more than the walk over it.
    const ranges: TextRange[] = new Array(unmatched.length + stack.length + (quote === undefined ? 0 : 1));
    let u = 0;
    let k = 0;
    let out = 0;
    let quoteLeft = quote !== undefined;
    while (out < ranges.length) {
      const nextUnmatched = u < unmatched.length ? unmatched[u]! : Infinity;
      const nextStack = k < stack.length ? stack[k]! : Infinity;
      let at: number;
      if (quoteLeft && quote! <= nextUnmatched && quote! <= nextStack) {
        at = quote!;
        quoteLeft = false;
      } else if (nextUnmatched <= nextStack) {
        at = nextUnmatched;
        u += 1;
      } else {
        at = nextStack;
        k += 1;
      }
      ranges[out++] = rangeAt(at);
    }
    return ranges;
  }
}

/**
 * Unmatched brackets (in every language) and quotes (only with a scan
 * language other than plaintext and markdown), skipping comments and
 * regular-expression literals. Pass `regexLiterals` when they are known.
 */
export function findUnmatchedPairs(
  text: string,
  commentRanges: RangeList | readonly TextRange[],
  language: string | null,
  regexLiterals: RangeList | readonly TextRange[] = findRegexLiteralRanges(text, language ?? ""),
): TextRange[] {
  const walk = new PairWalk(text, commentRanges, language, regexLiterals);
  walk.run();
  return walk.result();
}

const phpTag = /<\?php(?!\w)|<\?=|\?>/gi;

/** The PHP tags of a text ("embedded-php-tag"), in text order. */
export function findPhpTagBoundaries(text: string): SyntaxBoundary[] {
  const boundaries: SyntaxBoundary[] = [];
  if (!text.includes("?")) return boundaries;
  phpTag.lastIndex = 0;
  for (let match = phpTag.exec(text); match; match = phpTag.exec(text)) {
    boundaries.push({ start: match.index, end: match.index + match[0].length, className: "embedded-php-tag" });
  }
  return boundaries;
}

/** The reach of a PHP tag around an edit: "<?php" and the character after it. */
const phpTagReach = 6;

function nearsPhpTagCharacter(text: TextReader, start: number, end: number): boolean {
  return /[<?]/.test(text.slice(Math.max(0, start - phpTagReach), Math.min(text.length, end + phpTagReach)));
}

/**
 * The PHP tags after an edit: those before it carried over as they are and
 * those after it moved along, when no "<" or "?" lies within a tag's reach
 * of the edit in either text (every tag begins with one, so none can have
 * begun, ended or changed); otherwise the text is searched again.
 */
export function phpTagsAfterEdit(
  text: string | TextBuffer,
  oldTags: readonly SyntaxBoundary[],
  edit: { oldText: TextReader; change: TextChange },
): SyntaxBoundary[] {
  const { oldText, change } = edit;
  if (
    nearsPhpTagCharacter(oldText, change.beforeStart, change.beforeEnd) ||
    nearsPhpTagCharacter(text, change.nextStart, change.nextEnd)
  ) {
    return findPhpTagBoundaries(wholeText(text));
  }
  const delta = change.nextEnd - change.beforeEnd;
  return oldTags.map((tag) => (tag.end <= change.beforeStart ? tag : { ...tag, start: tag.start + delta, end: tag.end + delta }));
}

