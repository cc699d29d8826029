// The generic comment scanner: one forward walk that skips strings (and, in
// script code, regular-expression literals) so comment tokens inside them do
// not count.
import { MarkList } from "./scan-marks";
import { appendAll, type TextRange } from "./text";
import type { BlockCommentPair, CommentSyntax } from "./scan-syntax";
import type { TextReader } from "./text-buffer";

/** True when the run of backslashes right before `index` has odd length. */
export function isEscapedAt(text: Pick<string, "charCodeAt">, index: number): boolean {
  let backslashes = 0;
  for (let i = index - 1; i >= 0 && text.charCodeAt(i) === 92; i -= 1) backslashes += 1;
  return backslashes % 2 === 1;
}

/** Sorted copy with empty ranges dropped and overlapping or touching ranges joined. */
export function mergeRanges(ranges: readonly TextRange[]): TextRange[] {
  const sorted = ranges
    .filter((range) => range.start < range.end)
    .map((range) => ({ start: range.start, end: range.end }))
    .sort((a, b) => a.start - b.start || a.end - b.end);
  const merged: TextRange[] = [];
  for (const range of sorted) {
    const last = merged[merged.length - 1];
    if (last && range.start <= last.end) last.end = Math.max(last.end, range.end);
    else merged.push(range);
  }
  return merged;
}

/** End of a block comment that opens at `openAt`; the limit when it is never closed. */
function findBlockCommentEnd(text: TextReader, openAt: number, pair: BlockCommentPair, limit: number): number {
  let depth = 1;
  let searchFrom = openAt + pair.open.length;
  for (;;) {
    const close = text.indexOf(pair.close, searchFrom);
    if (close === -1 || close + pair.close.length > limit) return limit;
    if (!pair.nested) return close + pair.close.length;
    const open = text.indexOf(pair.open, searchFrom);
    if (open !== -1 && open < close) {
      depth += 1;
      searchFrom = open + pair.open.length;
      continue;
    }
    depth -= 1;
    searchFrom = close + pair.close.length;
    if (depth === 0) return searchFrom;
  }
}

function isAsciiLetter(code: number): boolean {
  return (code >= 65 && code <= 90) || (code >= 97 && code <= 122);
}

/** End (after the flags) of a regular-expression literal whose "/" is at `slashAt`, or -1. */
function findRegexLiteralEnd(text: TextReader, slashAt: number, limit: number): number {
  let inClass = false;
  for (let i = slashAt + 1; i < limit; i += 1) {
    const ch = text.charAt(i);
    if (ch === "\n" || ch === "\r") return -1;
    if (ch === "\\") {
      const next = text.charAt(i + 1);
      if (i + 1 >= limit || next === "\n" || next === "\r") return -1;
      i += 1;
    } else if (ch === "[") {
      inClass = true;
    } else if (ch === "]") {
      inClass = false;
    } else if (ch === "/" && !inClass) {
      let end = i + 1;
      while (end < limit && isAsciiLetter(text.charCodeAt(end))) end += 1;
      return end;
    }
  }
  return -1;
}

const regexAfterWords = new Set([
  "return", "throw", "case", "delete", "void", "typeof", "new", "in", "of", "yield", "await", "else", "do", "instanceof",
]);
const conditionWords = new Set(["if", "while", "for", "with", "switch", "catch"]);
const wordCharacter = /[\p{L}\p{N}_$]/u;
const whiteSpace = /\s/;

function isQuote(ch: string): boolean {
  return ch === '"' || ch === "'" || ch === "`";
}

function isAsciiWordCode(code: number): boolean {
  return isAsciiLetter(code) || (code >= 48 && code <= 57) || code === 95 || code === 36;
}

/** End of the word-character run starting at `from`; walks code points so astral letters count. */
function wordRunEnd(text: TextReader, from: number, limit: number): number {
  let end = from;
  while (end < limit) {
    const code = text.charCodeAt(end);
    if (code < 128) {
      if (!isAsciiWordCode(code)) break;
      end += 1;
      continue;
    }
    const ch = String.fromCodePoint(text.codePointAt(end)!);
    if (!wordCharacter.test(ch)) break;
    end += ch.length;
  }
  return Math.min(end, limit);
}

const tokenStarts = new WeakMap<CommentSyntax, string>();

/** The characters a comment token of the syntax can begin with, so most positions skip the token tests. */
function tokenStartCharacters(syntax: CommentSyntax): string {
  let starts = tokenStarts.get(syntax);
  if (starts === undefined) {
    starts = [...new Set([...syntax.line, ...syntax.block.map((p) => p.open)].map((t) => t[0]))].join("");
    tokenStarts.set(syntax, starts);
  }
  return starts;
}

/** The state of a comment walk where it stopped: what it needs to go on from there. */
export interface CommentWalkMark {
  position: number;
  quote: string | null;
  regexAllowed: boolean;
  lastWord: string;
  parens: readonly boolean[];
  /** Comments and regular-expression literals found before the position. */
  comments: number;
  literals: number;
}

/** The comment walk's marks over a text; an edit before a mark moves its position and counts. */
export type CommentMarks = MarkList<CommentWalkMark, "comments" | "literals">;

export function commentMarks(marks: readonly CommentWalkMark[] = []): CommentMarks {
  return MarkList.of<CommentWalkMark, "comments" | "literals">(["position", "comments", "literals"], marks);
}

/** Whether two walks in the same state at their marks read the rest of a text alike. */
export function sameCommentState(a: CommentWalkMark, b: CommentWalkMark): boolean {
  return (
    a.quote === b.quote &&
    a.regexAllowed === b.regexAllowed &&
    a.lastWord === b.lastWord &&
    a.parens.length === b.parens.length &&
    a.parens.every((paren, index) => paren === b.parens[index])
  );
}

/**
 * The comment walk, resumable: `run` advances it to a position and stops
 * there (after the token it stands in), keeping its state, so a long text
 * can be scanned a slice at a time with the same result as one walk. A walk
 * can also go on from a mark taken earlier, over a text that is the same
 * before the mark.
 */
export class CommentWalk {
  /** Comment ranges found so far (since the mark it went on from), in text order, not merged. */
  comments: TextRange[] = [];
  /** Comments and literals found before the mark the walk went on from, by the walk that took it. */
  private earlier = { comments: 0, literals: 0 };
  /** The walk has read every character before this offset. */
  position: number;
  private quote: string | null = null;
  private regexAllowed = true;
  private lastWord = "";
  private readonly parens: boolean[] = [];
  private readonly starts: string;
  private limit: number;

  /** `text` is read a character at a time (after an edit, the model's buffer, read near the edit). */
  constructor(
    private text: TextReader,
    from: number,
    to: number,
    private readonly syntax: CommentSyntax,
    private readonly regexLiterals: TextRange[],
  ) {
    this.limit = Math.min(text.length, to);
    this.position = Math.max(0, from);
    this.starts = tokenStartCharacters(syntax);
    if (syntax.line.length === 0 && syntax.block.length === 0) this.position = Math.max(this.position, this.limit);
  }

  get done(): boolean {
    return this.position >= this.limit;
  }

  /**
   * Carries on over a text that differs from the walked one only after
   * `position` and that runs to its own end. The caller checks that.
   */
  retarget(text: TextReader): void {
    this.text = text;
    this.limit = text.length;
  }

  /** The walk's state where it stands now. */
  mark(): CommentWalkMark {
    return {
      position: this.position,
      quote: this.quote,
      regexAllowed: this.regexAllowed,
      lastWord: this.lastWord,
      parens: [...this.parens],
      comments: this.earlier.comments + this.comments.length,
      literals: this.earlier.literals + this.regexLiterals.length,
    };
  }

  /**
   * Goes on from `mark`, taken by a walk over a text equal to `text` before
   * the mark; `text` runs to its own end. What that walk had found before
   * the mark stays with it: this walk's findings start at the mark.
   */
  resumeAt(mark: CommentWalkMark, text: TextReader): void {
    this.text = text;
    this.limit = text.length;
    this.position = mark.position;
    this.quote = mark.quote;
    this.regexAllowed = mark.regexAllowed;
    this.lastWord = mark.lastWord;
    this.parens.length = 0;
    appendAll(this.parens, mark.parens);
    this.earlier = { comments: mark.comments, literals: mark.literals };
    this.comments = [];
    this.regexLiterals.length = 0;
    // Without comment tokens there is nothing to walk for, as at the start.
    if (this.syntax.line.length === 0 && this.syntax.block.length === 0) this.position = Math.max(this.position, this.limit);
  }

  /** Stops the walk: what lies past its position was found by another walk. */
  passRest(): void {
    this.position = Math.max(this.position, this.limit);
  }

  /** Walks on until `until` (or the limit) is reached. */
  run(until = Infinity): void {
    const { text, syntax, regexLiterals, comments, parens, starts } = this;
    const limit = this.limit;
    const stop = Math.min(limit, until);
    let { quote, regexAllowed, lastWord } = this;
    let p = this.position;
    while (p < stop) {
      const ch = text.charAt(p);
      if (quote !== null) {
        // Quotes run across line breaks until the same quote, unescaped.
        if (ch === quote && !isEscapedAt(text, p)) quote = null;
        p += 1;
        continue;
      }
      if (starts.includes(ch)) {
        const block = syntax.block.find((candidate) => text.startsWith(candidate.open, p));
        if (block) {
          const end = findBlockCommentEnd(text, p, block, limit);
          comments.push({ start: p, end });
          p = end;
          continue;
        }
        const lineToken = syntax.line.find((token) => text.startsWith(token, p));
        if (lineToken !== undefined) {
          const lineFeed = text.indexOf("\n", p + lineToken.length);
          const end = lineFeed === -1 || lineFeed > limit ? limit : lineFeed;
          comments.push({ start: p, end });
          p = end;
          continue;
        }
      }
      if (isQuote(ch) && !isEscapedAt(text, p)) {
        quote = ch;
        regexAllowed = false;
        p += 1;
        continue;
      }
      if (syntax.javascript && !whiteSpace.test(ch)) {
        if (ch === "/" && regexAllowed) {
          const end = findRegexLiteralEnd(text, p, limit);
          if (end !== -1) {
            regexLiterals.push({ start: p, end });
            p = end;
            regexAllowed = false;
            lastWord = "";
            continue;
          }
        }
        const wordEnd = wordRunEnd(text, p, limit);
        if (wordEnd > p) {
          lastWord = text.slice(p, wordEnd);
          regexAllowed = regexAfterWords.has(lastWord);
          p = wordEnd;
          continue;
        }
        if (ch === "(") {
          parens.push(conditionWords.has(lastWord));
          regexAllowed = true;
        } else if (ch === ")") {
          // After an if/while condition a "/" starts a literal; after a call it divides.
          regexAllowed = parens.pop() ?? false;
        } else if ((ch === "+" || ch === "-") && text.charAt(p + 1) === ch) {
          p += 1;
        } else {
          regexAllowed = ch !== "]" && ch !== ".";
        }
        lastWord = "";
      }
      p += 1;
    }
    this.position = Math.max(p, this.position);
    this.quote = quote;
    this.regexAllowed = regexAllowed;
    this.lastWord = lastWord;
  }
}

/**
 * Comment ranges (not merged) between `from` and `to`. Regular-expression
 * literals that the walk skips are appended to `regexLiterals` when the
 * syntax recognises them.
 */
export function scanComments(
  text: string,
  from: number,
  to: number,
  syntax: CommentSyntax,
  regexLiterals: TextRange[],
): TextRange[] {
  const walk = new CommentWalk(text, from, to, syntax, regexLiterals);
  walk.run();
  return walk.comments;
}
