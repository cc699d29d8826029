// Whether an edit may have changed the comment, string or pair structure of
// a text, and moving cached ranges along with edits that cannot have.
import type { TextChange, TextRange } from "./text";
import { getCommentTokens, isEscapedAt } from "./scan";
import type { TextBuffer, TextReader } from "./text-buffer";

function isQuote(ch: string): boolean {
  return ch === '"' || ch === "'" || ch === "`";
}

// Full-width brackets pair like their ASCII forms, so they change pairing too.
const structuralCharacters = /[\n()[\]{}"'`\\<>?/=（）［］｛｝]/;
const regexLanguages = new Set(["javascript", "typescript", "xml", "php", "astro"]);
const markupLanguages = new Set(["xml", "php", "astro"]);
const elementWords = ["script", "style", "lang", "doctype"];
// Comments recognised only at the start of a line (after blanks, and "@" in batch files).
const lineAnchoredLanguages = new Set(["ruby", "perl", "dos", "vbnet"]);
const lineFirstWordPrefix = /^[^\S\n]*@?=?[\p{L}\p{N}_]*$/u;

function nearEdit(text: TextReader, start: number, end: number, reach: number): string {
  return text.slice(Math.max(0, start - reach), Math.min(text.length, end + reach)).toLowerCase();
}

/**
 * Whether an edit in markup may have changed which elements hold script or
 * style (their names, a style's lang attribute) or whether "<" starts a tag
 * (the letter right after it), none of which involves a structural character.
 */
function touchesMarkupStructure(oldText: TextReader, newText: TextReader, change: TextChange): boolean {
  const before = nearEdit(oldText, change.beforeStart, change.beforeEnd, 16);
  const after = nearEdit(newText, change.nextStart, change.nextEnd, 16);
  if (elementWords.some((word) => before.includes(word) || after.includes(word))) return true;
  const justBefore = (text: TextReader, at: number) => text.slice(Math.max(0, at - 2), at).includes("<");
  return justBefore(oldText, change.beforeStart) || justBefore(newText, change.nextStart);
}

const scriptWordCharacter = /[\p{L}\p{N}_$]/u;
const conditionWords = new Set(["if", "while", "for", "with", "switch", "catch"]);

function isScriptWordAt(text: TextReader, index: number): boolean {
  const ch = text.charAt(index);
  return ch !== "" && scriptWordCharacter.test(ch);
}

function wordAround(text: TextReader, start: number, end: number): string {
  let from = start;
  while (from > 0 && isScriptWordAt(text, from - 1)) from -= 1;
  let to = end;
  while (isScriptWordAt(text, to)) to += 1;
  return text.slice(from, to);
}

/** Where the next character that decides how script code reads on stands, past the word at `from`, blanks, line breaks and "++"/"--". */
function nextSignificantIndex(text: TextReader, from: number): number {
  let at = from;
  while (isScriptWordAt(text, at)) at += 1;
  for (;;) {
    while (at < text.length && /\s/.test(text.charAt(at))) at += 1;
    const ch = text.charAt(at);
    if ((ch === "+" || ch === "-") && text.charAt(at + 1) === ch) at += 2;
    else return at;
  }
}

/** The word the scanner last read before `at`: only blanks may stand between. */
function wordBefore(text: TextReader, at: number): string {
  let end = at;
  while (end > 0 && /\s/.test(text.charAt(end - 1))) end -= 1;
  let start = end;
  while (start > 0 && isScriptWordAt(text, start - 1)) start -= 1;
  return text.slice(start, end);
}

/**
 * Whether the edit decides, across a line break, whether a "/" starts a
 * regular expression: the next significant character is a "/", or a "("
 * whose word before it is or was a condition keyword.
 */
function changesRegexContext(oldText: TextReader, newText: TextReader, change: TextChange): boolean {
  // The scanner remembers a condition keyword across strings and comments up to its "(".
  if (conditionWords.has(wordAround(oldText, change.beforeStart, change.beforeEnd))) return true;
  if (conditionWords.has(wordAround(newText, change.nextStart, change.nextEnd))) return true;
  const oldNext = nextSignificantIndex(oldText, change.beforeEnd);
  if (oldText.charAt(oldNext) === "/") return true;
  if (oldText.charAt(oldNext) !== "(") return false;
  const newNext = nextSignificantIndex(newText, change.nextEnd);
  const oldWord = wordBefore(oldText, oldNext);
  const newWord = wordBefore(newText, newNext);
  // No word right before the "(": the keyword the scanner remembers may stand further back.
  if (oldWord === "" || newWord === "") return true;
  return conditionWords.has(oldWord) || conditionWords.has(newWord);
}

/** Whether a "/" follows the word at `from` with nothing but blanks, line breaks, "+" and "-" between. */
function slashFollowsToken(text: TextReader, from: number): boolean {
  let at = from;
  while (isScriptWordAt(text, at)) at += 1;
  while (at < text.length && (text.charAt(at) === "+" || text.charAt(at) === "-" || /\s/.test(text.charAt(at)))) at += 1;
  return text.charAt(at) === "/";
}

/**
 * Whether a "/" on the edited line may read differently after the edit: one
 * before the edit may open a literal or comment that holds it; one after it
 * may start or end a literal depending on what came before. A comment token
 * after the edit is a comment whatever precedes it, so a line that ends in
 * "// ..." after the edit does not count.
 */
function lineSlashMayReadDifferently(oldText: TextReader, change: TextChange): boolean {
  const lineStart = lineStartAt(oldText, change.beforeStart);
  if (oldText.slice(lineStart, change.beforeStart).includes("/")) return true;
  const lineEnd = lineEndAt(oldText, change.beforeEnd);
  const found = oldText.slice(change.beforeEnd, lineEnd).indexOf("/");
  if (found === -1) return false;
  const next = oldText.charAt(change.beforeEnd + found + 1);
  return next !== "/" && next !== "*";
}

/** Where the line holding `offset` starts, read back from it. */
function lineStartAt(text: TextReader, offset: number): number {
  const at = Math.min(Math.max(offset, 0), text.length);
  return at === 0 ? 0 : text.lastIndexOf("\n", at - 1) + 1;
}

/** Where the line holding `offset` ends, before its line break. */
function lineEndAt(text: TextReader, offset: number): number {
  const lineFeed = text.indexOf("\n", Math.min(Math.max(offset, 0), text.length));
  return lineFeed === -1 ? text.length : lineFeed;
}

function quoteAfterBackslashes(text: TextReader, from: number): number {
  let at = from;
  while (text.charAt(at) === "\\") at += 1;
  return at;
}

/** Whether a comment token of the language lies at or near the edit in either text. */
export function touchesCommentToken(oldText: TextReader, newText: TextReader, change: TextChange, language: string | null): boolean {
  const tokens = getCommentTokens(language);
  if (tokens.length === 0) return false;
  const reach = Math.max(...tokens.map((token) => token.length));
  // Case-blind: "Rem" starts a batch comment as much as "rem" does.
  const before = nearEdit(oldText, change.beforeStart, change.beforeEnd, reach);
  const after = nearEdit(newText, change.nextStart, change.nextEnd, reach);
  return tokens.some((token) => {
    const lower = token.toLowerCase();
    return before.includes(lower) || after.includes(lower);
  });
}

/**
 * Whether an edit may have changed comments, strings or pairs, so the cached
 * scan cannot be moved along. The texts are read near the edit (a buffer is
 * never joined whole: at the top of a long text that costs a copy of it).
 */
export function needsFullRescan(
  oldSource: string | TextBuffer,
  newSource: string | TextBuffer,
  change: TextChange,
  language: string | null,
): boolean {
  if (structuralCharacters.test(change.removedText) || structuralCharacters.test(change.insertedText)) return true;
  const oldQuoteAt = quoteAfterBackslashes(oldSource, change.beforeEnd);
  const newQuoteAt = quoteAfterBackslashes(newSource, change.nextEnd);
  const oldQuote = oldSource.charAt(oldQuoteAt);
  if (isQuote(oldQuote) && newSource.charAt(newQuoteAt) === oldQuote) {
    if (isEscapedAt(oldSource, oldQuoteAt) !== isEscapedAt(newSource, newQuoteAt)) return true;
  }
  if (language !== null && regexLanguages.has(language)) {
    if (lineSlashMayReadDifferently(oldSource, change)) return true;
    if (slashFollowsToken(oldSource, change.beforeEnd) || slashFollowsToken(newSource, change.nextEnd)) return true;
    if (changesRegexContext(oldSource, newSource, change)) return true;
  }
  if (language !== null && markupLanguages.has(language) && touchesMarkupStructure(oldSource, newSource, change)) return true;
  if (language !== null && lineAnchoredLanguages.has(language)) {
    const lineStart = lineStartAt(oldSource, change.beforeStart);
    // An edit within the first word of a line may make or break "=begin", "=head2", "@rem" and the like.
    if (lineFirstWordPrefix.test(oldSource.slice(lineStart, change.beforeStart))) return true;
  }
  return touchesCommentToken(oldSource, newSource, change, language);
}

function isPureInsertion(change: TextChange): boolean {
  return change.beforeStart === change.beforeEnd;
}

/**
 * Ranges carried over an edit. It runs over every range of the document on
 * each keystroke: ranges before the edit are kept as they are (ranges are
 * never written to), the others are new plain objects.
 */
export function shiftRanges(ranges: readonly TextRange[], change: TextChange): TextRange[] {
  const delta = change.nextEnd - change.nextStart - (change.beforeEnd - change.beforeStart);
  const { beforeStart, beforeEnd, nextStart, nextEnd } = change;
  const pure = isPureInsertion(change);
  const shifted: TextRange[] = [];
  for (const range of ranges) {
    const { start, end } = range;
    if (end <= beforeStart) shifted.push(range);
    else if (start >= (pure ? beforeStart : beforeEnd)) shifted.push({ start: start + delta, end: end + delta });
    else if (pure) shifted.push({ start, end: end + delta });
    else {
      const from = start < beforeStart ? start : nextStart;
      shifted.push({ start: from, end: Math.max(from, end > beforeEnd ? end + delta : nextEnd) });
    }
  }
  return shifted;
}

/** `shiftRanges`, and text typed at the end of a line comment joins the comment at once. */
export function shiftCommentRanges(
  ranges: readonly TextRange[],
  change: TextChange,
  oldText: string | TextBuffer,
  lineTokens: readonly string[],
): TextRange[] {
  const shifted = shiftRanges(ranges, change);
  const inserted = change.insertedText;
  if (!isPureInsertion(change) || inserted.length === 0 || inserted.includes("\n")) return shifted;
  const point = change.beforeStart;
  ranges.forEach((range, index) => {
    if (range.end !== point) return;
    // The comment must end its line: no line break in it, one (or the text's end) right after it.
    if (point !== oldText.length && oldText.charAt(point) !== "\n") return;
    const whole = oldText.slice(range.start, range.end);
    if (whole.includes("\n")) return;
    const body = whole.trimStart();
    if (lineTokens.some((token) => body.startsWith(token))) shifted[index] = { start: shifted[index]!.start, end: change.nextEnd };
  });
  return shifted;
}

/**
 * Text typed where a comment stops at a line end (a line block, a REM line,
 * a block comment left open at the text end) belongs to that comment too. A
 * comment that ends in a token of its own is left alone: an edit next to a
 * token always rescans.
 */
export function extendCommentsAtLineEnd(
  original: readonly TextRange[],
  shifted: TextRange[],
  change: TextChange,
  oldText: TextReader,
  tokens: readonly string[],
): TextRange[] {
  const point = change.beforeStart;
  const inserted = change.insertedText;
  if (!isPureInsertion(change) || inserted.length === 0 || inserted.includes("\n")) return shifted;
  if (point !== oldText.length && oldText.charAt(point) !== "\n") return shifted;
  original.forEach((range, index) => {
    if (range.end !== point) return;
    const body = oldText.slice(range.start, range.end);
    if (!tokens.some((token) => body.endsWith(token))) shifted[index] = { start: shifted[index]!.start, end: change.nextEnd };
  });
  return shifted;
}
