// The text side of multi-caret editing: next-match selection, caret moves and
// merges, paste distribution and the edit at every range. Pure functions of
// the text and the ranges; the page binds them to the text area and state.
import { nextCodePointOffset, previousCodePointOffset, snapToCodePoint, splitsSurrogatePair } from "../model/text-rules";
import { clamp, getLineNumberAt, getLineRangeAt, type TextRange } from "../text";

/** Both ends clamped into [0, textLength], sorted by start then end; identical ranges kept once. */
export function sortMultiCursorRanges(ranges: readonly TextRange[], textLength: number): TextRange[] {
  const sorted = ranges
    .map((range) => ({ start: clamp(range.start, 0, textLength), end: clamp(range.end, 0, textLength) }))
    .map((range) => (range.end < range.start ? { start: range.end, end: range.start } : range))
    .sort((a, b) => a.start - b.start || a.end - b.end);
  // Two equal ranges would otherwise receive the edit twice.
  return sorted.filter((range, index) => index === 0 || range.start !== sorted[index - 1].start || range.end !== sorted[index - 1].end);
}

// Characters that end a word for Primary+D; dots, signs, slashes and "=" belong to words.
const wordStop = /[\s()[\]{}<>"'`,;:]/u;

function isWordStop(text: string, index: number): boolean {
  return wordStop.test(text[index]);
}

/** The run of word characters around `offset`, or null when the run is empty. */
export function findWordAtCaret(text: string, offset: number): TextRange | null {
  const at = clamp(offset, 0, text.length);
  let start = at;
  let end = at;
  while (start > 0 && !isWordStop(text, start - 1)) start -= 1;
  while (end < text.length && !isWordStop(text, end)) end += 1;
  return start === end ? null : { start, end };
}

/**
 * Offset of the first occurrence of `needle` at or after `from` that no range
 * of the needle's length starts at; failing that, the first such occurrence
 * before `from`; -1 when none. Occurrences that would split a surrogate pair
 * do not count.
 */
export function findNextUnselectedMatch(
  text: string,
  needle: string,
  from: number,
  ranges: readonly TextRange[],
): number {
  if (needle === "") return -1;
  const taken = new Set(ranges.filter((range) => range.end - range.start === needle.length).map((range) => range.start));
  const step = Math.max(1, needle.length);
  const search = (start: number, limit: number): number => {
    let index = text.indexOf(needle, start);
    while (index !== -1 && index < limit) {
      const whole = !splitsSurrogatePair(text, index) && !splitsSurrogatePair(text, index + needle.length);
      if (whole && !taken.has(index)) return index;
      index = text.indexOf(needle, index + step);
    }
    return -1;
  };
  const origin = clamp(from, 0, text.length);
  const forward = search(origin, Infinity);
  return forward !== -1 ? forward : search(0, origin);
}

export type NextMatchStep =
  /** The first press on a caret: select the word, which becomes the one range. */
  | { kind: "word"; range: TextRange }
  /** An occurrence was added; `added` becomes the text area's selection. */
  | { kind: "add"; ranges: TextRange[]; added: TextRange };

/**
 * What Primary+D does, or null when it changes nothing. `ranges` are the
 * current multi-caret ranges; `selection` is the text area's selection.
 */
export function computeNextMatchSelection(
  text: string,
  ranges: readonly TextRange[],
  selection: TextRange,
): NextMatchStep | null {
  let current = sortMultiCursorRanges(ranges, text.length);
  const lo = clamp(Math.min(selection.start, selection.end), 0, text.length);
  const hi = clamp(Math.max(selection.start, selection.end), 0, text.length);
  if (current.length === 0) {
    if (lo === hi) {
      const word = findWordAtCaret(text, lo);
      return word ? { kind: "word", range: word } : null;
    }
    current = [{ start: lo, end: hi }];
  }
  const needle = text.slice(current[0].start, current[0].end);
  if (needle === "") return null;
  const found = findNextUnselectedMatch(text, needle, current[current.length - 1].end, current);
  if (found === -1) return null;
  const added = { start: found, end: found + needle.length };
  return { kind: "add", ranges: sortMultiCursorRanges([...current, added], text.length), added };
}

/** Offsets clamped into the text and off the middle of surrogate pairs, sorted, each kept once. */
export function normalizeCaretOffsets(text: string, offsets: readonly number[]): number[] {
  const unique = new Set(offsets.map((offset) => snapToCodePoint(text, offset)));
  return [...unique].sort((a, b) => a - b);
}

/**
 * Left or Right with several ranges: selections collapse to their start or
 * end without moving further; carets step one code point.
 */
export function moveCaretsHorizontally(text: string, ranges: readonly TextRange[], direction: "left" | "right"): number[] {
  const sorted = sortMultiCursorRanges(ranges, text.length);
  const collapse = sorted.some((range) => range.start !== range.end);
  const moved = sorted.map((range) => {
    if (collapse) return direction === "left" ? range.start : range.end;
    return direction === "left" ? previousCodePointOffset(text, range.start) : nextCodePointOffset(text, range.start);
  });
  return normalizeCaretOffsets(text, moved);
}

/**
 * Up (-1) or Down (1): from the range's start (Up) or end (Down) to the same
 * column of the neighbouring line, clamped to its length; a caret on the
 * first line going up or the last going down stays.
 */
export function moveCaretsVertically(text: string, ranges: readonly TextRange[], step: -1 | 1): number[] {
  const moved = sortMultiCursorRanges(ranges, text.length).map((range) => {
    const from = step < 0 ? range.start : range.end;
    const line = getLineRangeAt(text, from);
    const column = from - line.start;
    if (step < 0 && line.start === 0) return from;
    if (step > 0 && line.end === text.length) return from;
    const target = getLineRangeAt(text, step < 0 ? line.start - 1 : line.end + 1);
    return target.start + Math.min(column, target.end - target.start);
  });
  return normalizeCaretOffsets(text, moved);
}

/** One line per caret when the pasted lines match the carets, else the whole text for every caret. */
export function distributePasteText(text: string, caretCount: number): string | string[] {
  const normalized = text.replace(/\r\n?/g, "\n");
  const lines = normalized.split("\n");
  if (lines.length === caretCount + 1 && lines[lines.length - 1] === "") lines.pop();
  return lines.length === caretCount ? lines : normalized;
}

export interface MultiCaretEditResult {
  text: string;
  /** The replacements made, in offsets of the text before, in document order. */
  changes: { start: number; end: number; text: string }[];
  /** One caret after each replacement, in document order. */
  carets: number[];
  /** A replacement or a replaced stretch holds a line feed. */
  lineBreak: boolean;
}

/** Sorted ranges whose ends never split a surrogate pair. */
function wholeCodePointRanges(text: string, ranges: readonly TextRange[]): TextRange[] {
  const snapped = ranges.map((range) => ({ start: snapToCodePoint(text, range.start), end: snapToCodePoint(text, range.end) }));
  return sortMultiCursorRanges(snapped, text.length);
}

/** What each range replaces: a caret grows to the code point before or after it for deletions. */
function editTargets(text: string, ranges: readonly TextRange[], inputType: string): TextRange[] {
  return ranges.map((range) => {
    if (range.start !== range.end) return range;
    const at = range.start;
    if (inputType === "deleteContentBackward" && at > 0) return { start: previousCodePointOffset(text, at), end: at };
    if (inputType === "deleteContentForward" && at < text.length) return { start: at, end: nextCodePointOffset(text, at) };
    return { start: at, end: at };
  });
}

/**
 * The text after replacing every range, left to right, with its text (a list
 * is taken by the range's index in document order, a missing entry counting
 * as empty). A range that starts inside the previous one is skipped and gives
 * no caret. Null with fewer than two ranges.
 */
export function computeMultiCaretEdit(
  text: string,
  ranges: readonly TextRange[],
  textOrTexts: string | readonly string[],
  inputType: string,
): MultiCaretEditResult | null {
  const sorted = wholeCodePointRanges(text, ranges);
  if (sorted.length < 2) return null;
  const targets = editTargets(text, sorted, inputType);
  const replacementAt = (index: number): string =>
    typeof textOrTexts === "string" ? textOrTexts : (textOrTexts[index] ?? "");
  let lineBreak = false;
  let next = "";
  let copied = 0;
  let previousEnd = -1;
  const carets: number[] = [];
  const changes: MultiCaretEditResult["changes"] = [];
  targets.forEach((target, index) => {
    const replacement = replacementAt(index);
    if (replacement.includes("\n") || text.slice(target.start, target.end).includes("\n")) lineBreak = true;
    if (target.start < previousEnd) return;
    next += text.slice(copied, target.start) + replacement;
    changes.push({ start: target.start, end: target.end, text: replacement });
    carets.push(next.length);
    copied = target.end;
    previousEnd = target.end;
  });
  next += text.slice(copied);
  return { text: next, changes, carets, lineBreak };
}

/** The text a composition at several ranges began over, and the ranges. */
export interface MultiCompositionPreviewSource {
  text: string;
  ranges: readonly TextRange[];
}

export interface MultiCompositionPreview {
  text: string;
  /** One range over each inserted copy of the composed text. */
  ranges: TextRange[];
  /** 1-based lines holding the old ranges in the old text and the preview ranges in the preview, ascending. */
  rows: number[];
}

function addRangeRows(rows: Set<number>, text: string, range: TextRange): void {
  const first = getLineNumberAt(text, range.start);
  const last = getLineNumberAt(text, range.end);
  for (let row = first; row <= last; row += 1) rows.add(row);
}

/** The composed text put in place of every range of a composition that began with several ranges. */
export function buildMultiCompositionPreview(state: MultiCompositionPreviewSource, composed: string): MultiCompositionPreview {
  const old = state.text;
  const sorted = wholeCodePointRanges(old, state.ranges);
  const rows = new Set<number>();
  const ranges: TextRange[] = [];
  let text = "";
  let copied = 0;
  let previousEnd = -1;
  for (const range of sorted) {
    addRangeRows(rows, old, range);
    if (range.start < previousEnd) continue;
    text += old.slice(copied, range.start);
    ranges.push({ start: text.length, end: text.length + composed.length });
    text += composed;
    copied = range.end;
    previousEnd = range.end;
  }
  text += old.slice(copied);
  for (const range of ranges) addRangeRows(rows, text, range);
  return { text, ranges, rows: [...rows].sort((a, b) => a - b) };
}
