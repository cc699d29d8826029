// Choosing what to redraw after an edit, and merging render requests.
import { diffTexts, type TextChange, type TextRange } from "../text";
import { isEscapedAt } from "../scan";
import { touchesCommentToken } from "../scan-edits";
import { linesOf } from "./editor-model";
import type { LineLookup } from "./line-index";
import type { TextBuffer, TextReader } from "../text-buffer";
import { RangeList } from "../range-list";

/**
 * Every row touched by any of the ranges (from the row of a range's start
 * to the row of max(start, end - 1)), once each and ascending. The
 * ranges' row spans are merged first, so many ranges over the same rows
 * (comments inside one edit of the whole text) cost their number plus the
 * rows, never their number times the rows.
 */
export function rowsOfRangeList(index: LineLookup, ranges: readonly TextRange[]): number[] {
  const spans = ranges
    .map((range) => ({ first: index.lineAt(range.start), last: index.lineAt(Math.max(range.start, range.end - 1)) }))
    .sort((a, b) => a.first - b.first);
  const rows: number[] = [];
  let next = -Infinity;
  for (const { first, last } of spans) {
    for (let row = Math.max(first, next); row <= last; row += 1) rows.push(row);
    next = Math.max(next, last + 1);
  }
  return rows;
}

/** Rows touched by any of the ranges. */
export function rowsOfRanges(text: string, ranges: readonly TextRange[]): Set<number> {
  if (ranges.length === 0) return new Set<number>();
  return new Set(rowsOfRangeList(linesOf(text), ranges));
}

/** Where the comment ranges of both texts come from; the old ones should be taken before the cache moves on. */
export interface CommentRangeSource {
  /** The active tab's scan language, or null. */
  language: string | null;
  /** Comment ranges of the old text, when already known. */
  oldRanges?: RangeList | readonly TextRange[] | null;
  /** Comment ranges of a text, given as what reads it (from the scan cache, scanning on a miss). */
  rangesOf(text: string | TextBuffer): RangeList | readonly TextRange[];
}

const stringStructure = /["'`\\/<>\n]/;

/**
 * Whether an edit can have moved a string or literal boundary: a quote,
 * backslash, slash or angle bracket typed or removed anywhere, or a quote
 * whose escaping flips next to the edit. Such an edit can change comment
 * state far from any comment token.
 */
function changesStringStructure(oldText: TextReader, newText: TextReader, change: TextChange): boolean {
  if (stringStructure.test(change.removedText) || stringStructure.test(change.insertedText)) return true;
  let oldAt = change.beforeEnd;
  while (oldText.charAt(oldAt) === "\\") oldAt += 1;
  let newAt = change.nextEnd;
  while (newText.charAt(newAt) === "\\") newAt += 1;
  const quote = oldText.charAt(oldAt);
  return (
    (quote === '"' || quote === "'" || quote === "`") &&
    newText.charAt(newAt) === quote &&
    isEscapedAt(oldText, oldAt) !== isEscapedAt(newText, newAt)
  );
}

function sameRanges(a: readonly TextRange[], b: readonly TextRange[]): boolean {
  return a.length === b.length && a.every((range, i) => range.start === b[i]!.start && range.end === b[i]!.end);
}

function listOf(ranges: RangeList | readonly TextRange[]): RangeList {
  return ranges instanceof RangeList ? ranges : RangeList.of(ranges);
}

/** The index of the first of sorted, apart ranges that starts after `offset`. */
function firstStartingAfter(ranges: RangeList, offset: number): number {
  let low = 0;
  let high = ranges.length;
  while (low < high) {
    const middle = (low + high) >>> 1;
    if (ranges.start(middle) <= offset) low = middle + 1;
    else high = middle;
  }
  return low;
}

/**
 * The comment ranges of both texts without those that stand as they did,
 * moved along, well before and well after the edit and shared by the two
 * lists (the scan moves the old ranges past an edit rather than finding
 * them again), and whether the lists are equal. What is left out would
 * count as unchanged anyway: it does not touch the edit and finds itself,
 * carried, in the other list.
 */
function differingRanges(oldList: RangeList, newList: RangeList, edit: TextChange): { before: TextRange[]; after: TextRange[]; same: boolean } {
  const delta = edit.nextEnd - edit.beforeEnd;
  const head = Math.min(oldList.sharedStart(newList), oldList.firstEndingAfter(edit.beforeStart - 1));
  const tail = Math.min(oldList.sharedEnd(newList, delta), oldList.length - firstStartingAfter(oldList, edit.beforeEnd));
  const before = oldList.slice(head, oldList.length - tail).toArray();
  const after = newList.slice(head, newList.length - tail).toArray();
  // Moved ranges past the edit are equal only when nothing moved.
  const same = oldList.length === newList.length && (delta === 0 || tail === 0) && sameRanges(before, after);
  return { before, after, same };
}

function touches(range: TextRange, a: number, b: number): boolean {
  return a === b ? range.start <= a && a <= range.end : range.start <= b && range.end >= a;
}

/** Carries an old-text offset into the new text (one inside the change to its start, or its end for `isEnd`). */
export function carryOffset(offset: number, change: TextChange, newLength: number, isEnd: boolean): number {
  if (offset <= change.beforeStart) return Math.min(offset, newLength);
  if (offset >= change.beforeEnd) return Math.min(Math.max(0, offset + change.nextEnd - change.beforeEnd), newLength);
  return isEnd ? change.nextEnd : change.nextStart;
}

function carryRange(range: TextRange, change: TextChange, newLength: number): TextRange {
  return {
    start: carryOffset(range.start, change, newLength, false),
    end: carryOffset(range.end, change, newLength, true),
  };
}

/**
 * Rows of the new text whose comment state an edit can have changed, sorted
 * ascending. The comment ranges are looked at only when the edit is near a
 * comment token or moves a string boundary. `parts` are the replacements
 * that make up an edit at several places (each in offsets of both texts, as
 * the edit's delta has them): each is tested where it stands, so the lines
 * between them (strings, comments) do not count as edited. `readers` read
 * the characters of both texts near the edit and ask for their comment
 * ranges (the model's buffers, which never join a text whole); the texts
 * themselves by default.
 */
export function findChangedLines(
  oldText: string,
  newText: string,
  change: TextChange | null,
  source: CommentRangeSource,
  parts: readonly TextChange[] = [],
  readers: { before: string | TextBuffer; after: string | TextBuffer } = { before: oldText, after: newText },
): number[] {
  // Texts of one length are compared only when no change tells (comparing them reads both whole).
  if (change ? parts.length <= 1 && change.removedText === change.insertedText : oldText === newText) return [];
  const edit = change ?? diffTexts(oldText, newText);
  const tested = parts.length > 0 ? parts : [edit];
  const mayMoveComments = (part: TextChange) =>
    touchesCommentToken(readers.before, readers.after, part, source.language) || changesStringStructure(readers.before, readers.after, part);
  if (!tested.some(mayMoveComments)) return [];
  const { before: oldRanges, after: newRanges, same } = differingRanges(
    listOf(source.oldRanges ?? source.rangesOf(readers.before)),
    listOf(source.rangesOf(readers.after)),
    edit,
  );
  if (same) return [];

  const index = linesOf(newText);
  const changed: TextRange[] = [
    { start: edit.nextStart, end: edit.nextStart + 1 },
    { start: Math.max(edit.nextStart, edit.nextEnd - 1), end: Math.max(edit.nextStart, edit.nextEnd - 1) + 1 },
  ];
  const carried = oldRanges.map((range) => carryRange(range, edit, newText.length));
  const newKeys = new Set(newRanges.map((range) => `${range.start}:${range.end}`));
  const carriedKeys = new Set(carried.map((range) => `${range.start}:${range.end}`));
  carried.forEach((range, i) => {
    // Ranges that did not survive the edit unchanged lost (part of) their comment state.
    if (touches(oldRanges[i]!, edit.beforeStart, edit.beforeEnd) || !newKeys.has(`${range.start}:${range.end}`)) {
      changed.push(range);
    }
  });
  for (const range of newRanges) {
    if (touches(range, edit.nextStart, edit.nextEnd) || !carriedKeys.has(`${range.start}:${range.end}`)) {
      changed.push(range);
    }
  }
  return rowsOfRangeList(index, changed).filter((row) => row >= 1 && row <= index.lineCount);
}

export type RenderReason = "document-change" | "metrics-change" | "theme-change";

export interface RenderRequest {
  /** Time at which the render is due (same clock as the caller's timers). */
  dueAt: number;
  rebuildMinimap: boolean;
  reason: RenderReason;
}

const reasonStrength: Readonly<Record<RenderReason, number>> = {
  "document-change": 2,
  "metrics-change": 1,
  "theme-change": 0,
};

/**
 * Merges a new render request into the pending one: the stronger reason
 * wins, the minimap flags are OR-ed and the earlier due time is kept, so a
 * cheap request can never swallow a pending document render.
 */
export function mergeRenderRequests(pending: RenderRequest | null, next: RenderRequest): RenderRequest {
  if (!pending) return { ...next };
  return {
    dueAt: Math.min(pending.dueAt, next.dueAt),
    rebuildMinimap: pending.rebuildMinimap || next.rebuildMinimap,
    reason: reasonStrength[next.reason] > reasonStrength[pending.reason] ? next.reason : pending.reason,
  };
}
