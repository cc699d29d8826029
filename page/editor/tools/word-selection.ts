// The double-click rule: the token between the innermost enclosing quotes or
// brackets, else the word under the pointer, trimmed of blanks and quote
// marks. Pure functions of the text; offsets never split a surrogate pair.
import { nextCodePointOffset, previousCodePointOffset, snapToCodePoint } from "../model/text-rules";
import { clamp, getLineRangeAt, type TextRange } from "../text";

const letterOrNumber = /^[\p{L}\p{N}]$/u;

function codePointAt(text: string, offset: number): string {
  return text.slice(offset, nextCodePointOffset(text, offset));
}

type CharTest = (character: string) => boolean;

const isWordAtCharacter: CharTest = (c) => c === "_" || c === "$" || letterOrNumber.test(c);
const isTokenWordCharacter: CharTest = (c) => c === "_" || letterOrNumber.test(c);

/**
 * The run of word characters around `offset` within [lo, hi): when the
 * character at the offset is not one but the one before it is, the offset
 * steps back one. Null when not on a word character.
 */
function wordRun(text: string, offset: number, lo: number, hi: number, isWord: CharTest): TextRange | null {
  let at = snapToCodePoint(text, clamp(offset, lo, hi));
  const on = (position: number): boolean => position < hi && isWord(codePointAt(text, position));
  if (!on(at) && at > lo) {
    const before = previousCodePointOffset(text, at);
    if (before >= lo && on(before)) at = before;
  }
  if (!on(at)) return null;
  let start = at;
  let end = nextCodePointOffset(text, at);
  while (start > lo) {
    const before = previousCodePointOffset(text, start);
    if (before < lo || !on(before)) break;
    start = before;
  }
  while (end < hi && on(end)) end = nextCodePointOffset(text, end);
  return { start, end: Math.min(end, hi) };
}

/** The word (letters, numbers, "_" and "$") at the offset within its line, or null. */
export function findWordAt(text: string, offset: number): TextRange | null {
  const line = getLineRangeAt(text, offset);
  return wordRun(text, offset, line.start, line.end, isWordAtCharacter);
}

/** An odd number of backslashes stands right before `index` within the line. */
function isEscaped(text: string, index: number, lineStart: number): boolean {
  let count = 0;
  for (let at = index - 1; at >= lineStart && text[at] === "\\"; at -= 1) count += 1;
  return count % 2 === 1;
}

interface Enclosure {
  open: number;
  close: number;
  kind: "quote" | "bracket";
}

const quoteMarks = new Set(['"', "'", "`"]);
const openBrackets = new Map([
  ["(", ")"],
  ["{", "}"],
  ["[", "]"],
  ["<", ">"],
]);
const closeBrackets = new Set([")", "}", "]", ">"]);

/** Quote pairs and bracket pairs of the line that enclose the offset (open < offset <= close). */
function findEnclosures(text: string, line: TextRange, offset: number): Enclosure[] {
  const found: Enclosure[] = [];
  const encloses = (open: number, close: number): boolean => open < offset && offset <= close;
  const openQuotes = new Map<string, number>();
  const stack: Array<{ character: string; index: number }> = [];
  for (let index = line.start; index < line.end; index += 1) {
    const character = text[index];
    if (isEscaped(text, index, line.start)) continue;
    if (quoteMarks.has(character)) {
      const open = openQuotes.get(character);
      if (open === undefined) openQuotes.set(character, index);
      else {
        openQuotes.delete(character);
        if (encloses(open, index)) found.push({ open, close: index, kind: "quote" });
      }
    } else if (openBrackets.has(character)) {
      stack.push({ character, index });
    } else if (closeBrackets.has(character)) {
      const top = stack[stack.length - 1];
      if (!top || openBrackets.get(top.character) !== character) stack.length = 0;
      else {
        stack.pop();
        if (encloses(top.index, index)) found.push({ open: top.index, close: index, kind: "bracket" });
      }
    }
  }
  return found;
}

function innermost(enclosures: readonly Enclosure[]): Enclosure | null {
  let best: Enclosure | null = null;
  for (const candidate of enclosures) {
    const span = candidate.close - candidate.open;
    if (!best || span < best.close - best.open || (span === best.close - best.open && candidate.open > best.open)) best = candidate;
  }
  return best;
}

/** Inside quotes, a word with a directly preceding unescaped "@" or "%" inside the quotes. */
function quotedWord(text: string, enclosure: Enclosure, offset: number, lineStart: number): TextRange | null {
  const word = wordRun(text, offset, enclosure.open + 1, enclosure.close, isTokenWordCharacter);
  if (!word) return null;
  const before = word.start - 1;
  if (before > enclosure.open && (text[before] === "@" || text[before] === "%") && !isEscaped(text, before, lineStart)) {
    return { start: before, end: word.end };
  }
  return word;
}

const alwaysDelimiters = new Set(["$", " ", "\t", "\u3000", "?", "/", "."]);
const unescapedDelimiters = new Set(["(", ")", "{", "}", "[", "]", "<", ">", '"', "'", "`"]);

function isDelimiter(text: string, index: number, lineStart: number): boolean {
  const character = text[index];
  if (alwaysDelimiters.has(character)) return true;
  return unescapedDelimiters.has(character) && !isEscaped(text, index, lineStart);
}

function trimmedContent(text: string, enclosure: Enclosure): TextRange | null {
  let start = enclosure.open + 1;
  let end = enclosure.close;
  while (start < end && /\s/u.test(text[start])) start += 1;
  while (end > start && /\s/u.test(text[end - 1])) end -= 1;
  return start < end ? { start, end } : null;
}

/** The run of non-delimiters at the offset inside the enclosure's content, or null. */
function delimitedToken(text: string, enclosure: Enclosure, offset: number, lineStart: number): TextRange | null {
  const content = trimmedContent(text, enclosure);
  if (!content) return null;
  const inner = text.slice(content.start, content.end);
  if (enclosure.kind === "bracket" && (inner.includes(",") || inner.includes(";"))) return null;
  const delimiter = (index: number): boolean => isDelimiter(text, index, lineStart);
  let at = clamp(offset, content.start, content.end - 1);
  if (delimiter(at)) {
    if (text[at] === "$" && at + 1 < content.end && !delimiter(at + 1)) at += 1;
    else if (at - 1 >= content.start && !delimiter(at - 1)) at -= 1;
    else return null;
  }
  let start = at;
  let end = at + 1;
  while (start > content.start && !delimiter(start - 1)) start -= 1;
  while (end < content.end && !delimiter(end)) end += 1;
  return { start, end };
}

/** The token enclosed by the innermost quotes or brackets around the offset on its line, or null. */
export function findEnclosedToken(text: string, offset: number): TextRange | null {
  const at = clamp(offset, 0, text.length);
  const line = getLineRangeAt(text, at);
  const enclosure = innermost(findEnclosures(text, line, at));
  if (!enclosure) return null;
  if (enclosure.kind === "quote") {
    const word = quotedWord(text, enclosure, at, line.start);
    if (word) return word;
  }
  return delimitedToken(text, enclosure, at, line.start);
}

const trimmedEdges = new Set([" ", "\t", "\n", "\r", '"', "'", "`", "「", "」", "『", "』"]);

/** The range without blanks, line breaks, quote marks and corner brackets at its ends; null when nothing is left. */
export function trimTokenSelection(text: string, range: TextRange): TextRange | null {
  let start = clamp(Math.min(range.start, range.end), 0, text.length);
  let end = clamp(Math.max(range.start, range.end), 0, text.length);
  while (start < end && trimmedEdges.has(text[start])) start += 1;
  while (end > start && trimmedEdges.has(text[end - 1])) end -= 1;
  return start < end ? { start, end } : null;
}

/** Where the token search starts: the hit, else the middle of a non-empty selection, else null. */
export function wordSelectionAnchor(hit: number | null, selection: TextRange): number | null {
  if (hit !== null) return hit;
  const length = selection.end - selection.start;
  return length > 0 ? selection.start + Math.floor(length / 2) : null;
}

/**
 * The selection a double click settles on, from the element's current
 * selection (the web view's own word selection), the hit and the anchor;
 * null when it leaves nothing to select.
 */
export function computeWordSelection(
  text: string,
  current: TextRange,
  hit: number | null,
  anchor: number | null,
): TextRange | null {
  let range: TextRange = current;
  if (anchor !== null) {
    const token = findEnclosedToken(text, anchor);
    if (token) range = token;
    else if (current.start === current.end && hit !== null) range = findWordAt(text, hit) ?? current;
  }
  if (range.start === range.end) return null;
  return trimTokenSelection(text, range);
}
