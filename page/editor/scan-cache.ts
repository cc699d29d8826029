// The cached scan of the active text: comment ranges, PHP tags and unmatched
// brackets and quotes. An ordinary edit that cannot change the comment or
// string structure moves the cached ranges instead of scanning again.
import type { TextChange, TextRange } from "./text";
import { findRegexLiteralRanges, getCommentTokens, getLineCommentTokens, isEscapedAt, mergeRanges, scanCommentRanges } from "./scan";
import { extendCommentsAtLineEnd, needsFullRescan, shiftCommentRanges, shiftRanges } from "./scan-edits";

export {
  extendCommentsAtLineEnd,
  needsFullRescan,
  shiftCommentRanges,
  shiftRanges,
  touchesCommentToken,
} from "./scan-edits";

export interface SyntaxBoundary extends TextRange {
  className: string;
}

export interface ScanResult {
  text: string;
  /** The scan language, or "" when the tab has none. */
  language: string;
  commentRanges: TextRange[];
  /** One-character ranges, sorted by start. */
  unmatchedRanges: TextRange[];
  /** PHP tags with "embedded-php-tag", then comments with "multiline-comment". */
  syntaxBoundaries: SyntaxBoundary[];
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

/**
 * Unmatched brackets (in every language) and quotes (only with a scan
 * language other than plaintext and markdown), skipping comments and
 * regular-expression literals. Pass `regexLiterals` when they are known.
 */
export function findUnmatchedPairs(
  text: string,
  commentRanges: readonly TextRange[],
  language: string | null,
  regexLiterals: readonly TextRange[] = findRegexLiteralRanges(text, language ?? ""),
): TextRange[] {
  const quotes = tracksQuotes(language);
  const skip = [...commentRanges, ...regexLiterals].sort((a, b) => a.start - b.start || b.end - a.end);
  const unmatched: number[] = [];
  const stack: number[] = [];
  let openQuote: { ch: string; at: number } | null = null;
  let skipIndex = 0;
  for (let i = 0; i < text.length; i += 1) {
    while (skipIndex < skip.length && skip[skipIndex]!.end <= i) skipIndex += 1;
    const skipped = skip[skipIndex];
    if (skipped && skipped.start <= i) {
      i = skipped.end - 1;
      continue;
    }
    const raw = text[i]!;
    const ch = asciiBracket.get(raw) ?? raw;
    if (openQuote) {
      if (ch === openQuote.ch && !isEscapedAt(text, i)) openQuote = null;
      continue;
    }
    if (quotes && isQuote(ch) && !isEscapedAt(text, i)) {
      openQuote = { ch, at: i };
    } else if (ch === "(" || ch === "[" || ch === "{") {
      stack.push(i);
    } else if (openerOf.has(ch)) {
      const top = stack[stack.length - 1];
      if (top !== undefined && (asciiBracket.get(text[top]!) ?? text[top]) === openerOf.get(ch)) stack.pop();
      else unmatched.push(i);
    }
  }
  if (openQuote) unmatched.push(openQuote.at);
  unmatched.push(...stack);
  return unmatched.sort((a, b) => a - b).map((at) => ({ start: at, end: at + 1 }));
}

const phpTag = /<\?php(?!\w)|<\?=|\?>/gi;

/**
 * The PHP tags, then the comments. With the result the comments were carried
 * over from, a comment range that is still the same object keeps its
 * boundary object, so a keystroke does not build one for every comment.
 */
export function getSyntaxBoundaries(
  text: string,
  commentRanges: readonly TextRange[],
  previous?: Pick<ScanResult, "commentRanges" | "syntaxBoundaries">,
): SyntaxBoundary[] {
  const boundaries: SyntaxBoundary[] = [];
  if (text.includes("?")) {
    phpTag.lastIndex = 0;
    for (let match = phpTag.exec(text); match; match = phpTag.exec(text)) {
      boundaries.push({ start: match.index, end: match.index + match[0].length, className: "embedded-php-tag" });
    }
  }
  const oldRanges = previous?.commentRanges ?? [];
  const oldBoundaries = previous?.syntaxBoundaries ?? [];
  const firstOld = oldBoundaries.length - oldRanges.length;
  commentRanges.forEach((range, index) => {
    const kept = oldRanges[index] === range ? oldBoundaries[firstOld + index] : undefined;
    boundaries.push(kept ?? { start: range.start, end: range.end, className: "multiline-comment" });
  });
  return boundaries;
}

const phpTagTokens = new Set(["<?php", "<?=", "?>"]);

function rangeContaining(ranges: readonly TextRange[], offset: number): TextRange | undefined {
  return ranges.find((range) => range.start <= offset && offset < range.end);
}

interface CommentRangeEntry {
  text: string;
  language: string;
  ranges: TextRange[];
  /** Known when the entry came from a scan (or was moved along with one). */
  regexLiterals: TextRange[] | null;
}

/** The comment-range cache and the scan cache of the active tab, one entry each. */
export class ScanCache {
  private comments: CommentRangeEntry | null = null;
  private result: ScanResult | null = null;

  /** Comment ranges of `text` in `language` (none without a scan language), scanning only on a miss. */
  getCommentRanges(text: string, language: string | null): TextRange[] {
    if (!language) return [];
    const cached = this.peekCommentRanges(text, language);
    if (cached) return cached;
    const regexLiterals: TextRange[] = [];
    const ranges = scanCommentRanges(text, language, regexLiterals);
    this.comments = { text, language, ranges, regexLiterals: mergeRanges(regexLiterals) };
    return ranges;
  }

  /** The cached comment ranges of `text`, or null; never scans. */
  peekCommentRanges(text: string, language: string | null): TextRange[] | null {
    if (!language) return [];
    const entry = this.comments;
    return entry && entry.text === text && entry.language === language ? entry.ranges : null;
  }

  /** True when the scan result of `text` is cached (asking for it costs nothing then). */
  hasScanResult(text: string, language: string | null): boolean {
    return this.result !== null && this.result.text === text && this.result.language === (language ?? "");
  }

  getScanResult(text: string, language: string | null): ScanResult {
    const key = language ?? "";
    if (this.result && this.result.text === text && this.result.language === key) return this.result;
    const commentRanges = this.getCommentRanges(text, language);
    const entry = this.comments;
    const regexLiterals =
      language && entry && entry.text === text && entry.language === language ? entry.regexLiterals : null;
    this.result = {
      text,
      language: key,
      commentRanges,
      unmatchedRanges: findUnmatchedPairs(text, commentRanges, language, regexLiterals ?? undefined),
      syntaxBoundaries: getSyntaxBoundaries(text, commentRanges),
    };
    return this.result;
  }

  /**
   * Moves both caches along with an edit, or empties the scan cache when the
   * edit may have changed the structure (or no change can be given).
   */
  update(oldText: string, newText: string, change: TextChange | null, language: string | null): void {
    const key = language ?? "";
    const result = this.result;
    if (!change || !result || result.text !== oldText || result.language !== key) {
      this.result = null;
      return;
    }
    if (needsFullRescan(oldText, newText, change, language)) {
      this.result = null;
      return;
    }
    const commentRanges = extendCommentsAtLineEnd(
      result.commentRanges,
      shiftCommentRanges(result.commentRanges, change, oldText, getLineCommentTokens(language)),
      change,
      oldText,
      getCommentTokens(language),
    );
    this.result = {
      text: newText,
      language: key,
      commentRanges,
      unmatchedRanges: shiftRanges(result.unmatchedRanges, change),
      syntaxBoundaries: getSyntaxBoundaries(newText, commentRanges, result),
    };
    const entry = this.comments;
    const literals = entry && entry.text === oldText && entry.language === key ? entry.regexLiterals : null;
    if (language) {
      this.comments = {
        text: newText,
        language,
        ranges: commentRanges,
        regexLiterals: literals ? shiftRanges(literals, change) : null,
      };
    }
  }

  /** Stores a fresh scan of `text` as the comment ranges; the next scan result is rebuilt from it. */
  replaceCommentRanges(text: string, language: string, ranges: TextRange[], regexLiterals: TextRange[] | null = null): void {
    this.comments = { text, language, ranges, regexLiterals };
    this.result = null;
  }

  /**
   * A line that begins (after blanks and tabs) with a comment token but is
   * not covered through its end by the cached comments gets a fresh scan,
   * which replaces the cached ranges when it covers the line further.
   */
  refreshLineComment(text: string, lineStart: number, lineEnd: number, language: string | null): void {
    if (!language) return;
    let position = lineStart;
    while (position < lineEnd && (text[position] === " " || text[position] === "\t")) position += 1;
    const tokens = getCommentTokens(language).filter((token) => !phpTagTokens.has(token));
    if (!tokens.some((token) => text.startsWith(token, position))) return;
    const cached = this.peekCommentRanges(text, language);
    if (!cached) {
      // A miss scans afresh anyway.
      this.getCommentRanges(text, language);
      return;
    }
    const holder = rangeContaining(cached, position);
    if (holder && holder.end >= lineEnd) return;
    const regexLiterals: TextRange[] = [];
    const fresh = scanCommentRanges(text, language, regexLiterals);
    const freshHolder = rangeContaining(fresh, position);
    if (freshHolder && (!holder || freshHolder.end > holder.end)) {
      this.replaceCommentRanges(text, language, fresh, mergeRanges(regexLiterals));
    }
  }

  clear(): void {
    this.comments = null;
    this.result = null;
  }
}

/** The page's one scan cache, for the active tab. */
export const scanCache = new ScanCache();
