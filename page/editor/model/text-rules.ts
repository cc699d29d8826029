// Pure text rules of the editing keys: line blocks, indentation, the typing
// clean-up, word moves and code-point steps. Nothing here touches the DOM.
import { clamp, getLineNumberAt, getLineRangeAt, type TextRange } from "../text";
import type { TextReader } from "../text-buffer";
import type { LineLookup } from "./line-index";

// Code points -----------------------------------------------------------------

function isHighSurrogate(code: number): boolean {
  return code >= 0xd800 && code <= 0xdbff;
}

function isLowSurrogate(code: number): boolean {
  return code >= 0xdc00 && code <= 0xdfff;
}

/** True when `offset` would split a surrogate pair. */
export function splitsSurrogatePair(text: string, offset: number): boolean {
  return (
    offset > 0 &&
    offset < text.length &&
    isHighSurrogate(text.charCodeAt(offset - 1)) &&
    isLowSurrogate(text.charCodeAt(offset))
  );
}

/** The offset moved back to the start of the code point it sits inside. */
export function snapToCodePoint(text: string, offset: number): number {
  const at = clamp(offset, 0, text.length);
  return splitsSurrogatePair(text, at) ? at - 1 : at;
}

/** Offset of the code point before `offset` (0 stays 0). */
export function previousCodePointOffset(text: string, offset: number): number {
  const at = snapToCodePoint(text, offset);
  if (at <= 0) return 0;
  return at >= 2 && isLowSurrogate(text.charCodeAt(at - 1)) && isHighSurrogate(text.charCodeAt(at - 2)) ? at - 2 : at - 1;
}

/** Offset after the code point at `offset` (the length stays the length). */
export function nextCodePointOffset(text: string, offset: number): number {
  const at = snapToCodePoint(text, offset);
  if (at >= text.length) return text.length;
  return isHighSurrogate(text.charCodeAt(at)) && isLowSurrogate(text.charCodeAt(at + 1)) ? at + 2 : at + 1;
}

// Words -----------------------------------------------------------------------

export type CharClass = "space" | "word" | "punctuation";

const whiteSpace = /^\s$/u;
const wordCharacter = /^[\p{L}\p{N}_]$/u;

export function getCharClass(character: string): CharClass {
  if (whiteSpace.test(character)) return "space";
  if (wordCharacter.test(character)) return "word";
  return "punctuation";
}

function codePointBefore(text: string, offset: number): string {
  return text.slice(previousCodePointOffset(text, offset), offset);
}

function codePointAt(text: string, offset: number): string {
  return text.slice(offset, nextCodePointOffset(text, offset));
}

export function findWordStartLeft(text: string, offset: number): number {
  let at = snapToCodePoint(text, offset);
  while (at > 0 && getCharClass(codePointBefore(text, at)) === "space") at = previousCodePointOffset(text, at);
  if (at === 0) return 0;
  const kind = getCharClass(codePointBefore(text, at));
  while (at > 0 && getCharClass(codePointBefore(text, at)) === kind) at = previousCodePointOffset(text, at);
  return at;
}

export function findWordEndRight(text: string, offset: number): number {
  let at = snapToCodePoint(text, offset);
  if (at >= text.length) return text.length;
  const kind = getCharClass(codePointAt(text, at));
  while (at < text.length && getCharClass(codePointAt(text, at)) === kind) at = nextCodePointOffset(text, at);
  while (at < text.length && getCharClass(codePointAt(text, at)) === "space") at = nextCodePointOffset(text, at);
  return at;
}

// Lines and indentation ---------------------------------------------------------

/** The whole lines a selection covers; a selection ending right after a line feed stops before it. */
export function getSelectedLineBlock(text: string, selectionStart: number, selectionEnd: number): TextRange {
  const lo = clamp(Math.min(selectionStart, selectionEnd), 0, text.length);
  let hi = clamp(Math.max(selectionStart, selectionEnd), 0, text.length);
  if (hi > lo && text[hi - 1] === "\n") hi -= 1;
  return { start: getLineRangeAt(text, lo).start, end: getLineRangeAt(text, hi).end };
}

/** The leading run of spaces and tabs (U+3000 never counts). */
export function leadingIndentation(line: string): string {
  let end = 0;
  while (end < line.length && (line[end] === " " || line[end] === "\t")) end += 1;
  return line.slice(0, end);
}

const nonWhiteSpace = /\S/u;

/** Nothing but white space in the wide sense (U+3000 included), or empty. */
function isBlankLine(line: string): boolean {
  return !nonWhiteSpace.test(line);
}

/** One or more characters, each a space, a tab or U+3000. */
function isWhitespaceOnlyLine(line: string): boolean {
  return /^[ \t\u3000]+$/.test(line);
}

/** Every line with content gets the unit in front; blank lines become empty unless kept. */
export function indentBlockText(block: string, unit: string, keepBlankLines: boolean): string {
  return block
    .split("\n")
    .map((line) => (isBlankLine(line) ? (keepBlankLines ? line : "") : unit + line))
    .join("\n");
}

/** Text that replaces the selection for a block pair, and the caret offset inside it. */
export function blockPairText(
  opener: string,
  closer: string,
  indentation: string,
  unit: string,
): { text: string; caret: number } {
  const head = `${opener}\n${indentation}${unit}`;
  return { text: `${head}\n${indentation}${closer}`, caret: head.length };
}

// Typing clean-up ---------------------------------------------------------------

export interface CleanupResult {
  text: string;
  selectionStart: number;
  selectionEnd: number;
  changed: boolean;
  /** 1-based rows, in the new text, of the emptied lines. */
  rows: number[];
}

function candidateLines(text: string, offsets: readonly number[]): TextRange[] {
  const byStart = new Map<number, TextRange>();
  const add = (range: TextRange): void => {
    if (!byStart.has(range.start)) byStart.set(range.start, range);
  };
  for (const offset of offsets) {
    const line = getLineRangeAt(text, offset);
    add(line);
    if (line.start > 0) add(getLineRangeAt(text, line.start - 1));
    if (line.end < text.length) add(getLineRangeAt(text, line.end + 1));
  }
  return [...byStart.values()].sort((a, b) => a.start - b.start);
}

/**
 * Empties whitespace-only lines next to the selection's lines that the
 * selection does not touch, mapping the selection along.
 */
export function cleanWhitespaceNeighbours(text: string, selectionStart: number, selectionEnd: number): CleanupResult {
  const start = clamp(selectionStart, 0, text.length);
  const end = clamp(selectionEnd, 0, text.length);
  const lo = Math.min(start, end);
  const hi = Math.max(start, end);
  const touches = (line: TextRange): boolean =>
    (lo >= line.start && lo <= line.end) || (hi >= line.start && hi <= line.end) || (lo < line.start && hi > line.end);
  const emptied = candidateLines(text, [start, end]).filter(
    (line) => isWhitespaceOnlyLine(text.slice(line.start, line.end)) && !touches(line),
  );
  if (emptied.length === 0) return { text, selectionStart, selectionEnd, changed: false, rows: [] };

  const mapOffset = (offset: number): number => {
    let removedBefore = 0;
    for (const line of emptied) {
      if (offset >= line.end) removedBefore += line.end - line.start;
      else if (offset > line.start) return line.start - removedBefore;
      else break;
    }
    return offset - removedBefore;
  };
  let next = "";
  let last = 0;
  for (const line of emptied) {
    next += text.slice(last, line.start);
    last = line.end;
  }
  next += text.slice(last);
  const rows = emptied.map((line) => getLineNumberAt(text, line.start));
  return { text: next, selectionStart: mapOffset(start), selectionEnd: mapOffset(end), changed: true, rows };
}

/**
 * Whole lines of a text around a selection, from the line before the
 * selection's first line to the line after its last; `text` stands at `from`
 * in the whole text. The clean-up of a selection inside it finds the same
 * lines to empty as over the whole text.
 */
export interface CleanupWindow {
  text: string;
  from: number;
}

/**
 * The window the clean-up looks at after `line` of `before` (indexed by
 * `lines`) became `value`: the line before, the new text and the line
 * after, joined without reading the rest of the document.
 */
export function neighbourLinesWindow(lines: LineLookup, before: TextReader, line: TextRange, value: string): CleanupWindow {
  const row = lines.lineAt(line.start);
  const from = row > 1 ? lines.lineStart(row - 1) : line.start;
  const to = row < lines.lineCount ? lines.lineEnd(row + 1) : line.end;
  return { text: before.slice(from, line.start) + value + before.slice(line.end, to), from };
}
