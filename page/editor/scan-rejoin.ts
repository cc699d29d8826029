// Joining a scan walked again after an edit with the scan of the text before
// it: past the edit, once a walk stands where the old walk stood (moved by
// the edit) and in the same state, everything the old walk found from there
// on holds for the new text too, moved along, so the walk stops there.
import type { TextChange, TextRange } from "./text";
import { sameCommentState, type CommentMarks, type CommentWalkMark } from "./scan-comments";
import type { MarkedQuote, PairMarks, PairWalkMark } from "./scan-pairs";
import type { OpenerTree } from "./scan-openers";
import { RangeList } from "./range-list";

/** What the scan before an edit found past the point where the walks go on from. */
export interface Rejoin {
  change: TextChange;
  /** Length change of the edit. */
  delta: number;
  /** The walks may join only at new offsets from here on, past the edit. */
  from: number;
  /** The old comment walk's marks past its resume point, its comments and literals (not merged). */
  commentMarks: CommentMarks;
  comments: RangeList;
  literals: RangeList;
  commentIndex: number;
  /** Where the comment walk joined (new offsets), or null while it has not. */
  commentsJoinedAt: number | null;
  /** The old pair walk's marks past its resume point (none when it had not finished), and its findings. */
  pairMarks: PairMarks;
  unmatched: readonly number[];
  /** The old walk's open brackets and quote at its end, in `openers`. */
  stack: number;
  openQuote: MarkedQuote | null;
  pairIndex: number;
  /** The opener tree both walks keep their brackets in; the old walk's entries are those before `oldOpeners`. */
  openers: OpenerTree;
  oldOpeners: number;
}

/** An old offset in the new text; offsets inside what the edit replaced have none (NaN). */
function movedOffset(rejoin: Rejoin, at: number): number {
  const { beforeStart, beforeEnd } = rejoin.change;
  if (at < beforeStart) return at;
  return at >= beforeEnd ? at + rejoin.delta : Number.NaN;
}

/** The index of the first of `count` marks that may be joined at or after new offset `after` (exclusive). */
function nextCandidate(count: number, positionAt: (index: number) => number, index: number, delta: number, after: number): number {
  let at = index;
  while (at < count && positionAt(at) + delta <= after) at += 1;
  return at;
}

/** Where a walk standing at `position` stops next: its chunk's end, or the next old mark it may join at. */
export function commentStop(rejoin: Rejoin | null, position: number, chunk: number): number {
  const next = position + chunk;
  if (!rejoin || rejoin.commentsJoinedAt !== null) return next;
  const marks = rejoin.commentMarks;
  rejoin.commentIndex = nextCandidate(marks.length, (index) => marks.position(index), rejoin.commentIndex, rejoin.delta, Math.max(position, rejoin.from - 1));
  return rejoin.commentIndex < marks.length ? Math.min(next, marks.position(rejoin.commentIndex) + rejoin.delta) : next;
}

/** Whether a walk that stopped at `position` may take the old walk's findings from there: a backslash before it may escape differently. */
function mayJoinAt(text: Pick<string, "charCodeAt">, position: number, from: number): boolean {
  return position >= from && text.charCodeAt(position - 1) !== 92;
}

/**
 * Joins the comment walk that stands at `here` with the old one when the
 * old one stood there in the same state: the old marks past that point are
 * appended, and the old comments and literals past it are answered, all
 * moved (read through a shift, not copied). Null when it may not join there.
 */
export function joinComments(
  rejoin: Rejoin | null,
  text: Pick<string, "charCodeAt">,
  here: CommentWalkMark,
  marks: CommentMarks,
): { comments: RangeList; literals: RangeList } | null {
  if (!rejoin || rejoin.commentsJoinedAt !== null || !mayJoinAt(text, here.position, rejoin.from)) return null;
  const candidate = rejoin.commentMarks.at(rejoin.commentIndex);
  const { delta } = rejoin;
  if (!candidate || candidate.position + delta !== here.position || !sameCommentState(here, candidate)) return null;
  marks.push(here);
  marks.append(rejoin.commentMarks, rejoin.commentIndex + 1, rejoin.commentMarks.length, {
    position: delta,
    comments: here.comments - candidate.comments,
    literals: here.literals - candidate.literals,
  });
  rejoin.commentsJoinedAt = here.position;
  return {
    comments: rejoin.comments.slice(candidate.comments).shifted(delta),
    literals: rejoin.literals.slice(candidate.literals).shifted(delta),
  };
}

/** Where the pair walk standing at `position` stops next. */
export function pairStop(rejoin: Rejoin | null, position: number, chunk: number): number {
  const next = position + chunk;
  if (!rejoin || rejoin.commentsJoinedAt === null) return next;
  const earliest = Math.max(rejoin.from, rejoin.commentsJoinedAt);
  const marks = rejoin.pairMarks;
  rejoin.pairIndex = nextCandidate(marks.length, (index) => marks.position(index), rejoin.pairIndex, rejoin.delta, Math.max(position, earliest - 1));
  return rejoin.pairIndex < marks.length ? Math.min(next, marks.position(rejoin.pairIndex) + rejoin.delta) : next;
}

function samePairState(rejoin: Rejoin, here: PairWalkMark, old: PairWalkMark): boolean {
  const { openers } = rejoin;
  const mine = here.openQuote;
  const theirs = old.openQuote;
  if ((mine === null) !== (theirs === null)) return false;
  if (mine && (mine.ch !== theirs!.ch || openers.offsetOf(mine.entry) !== movedOffset(rejoin, openers.offsetOf(theirs!.entry)))) return false;
  return openers.same(here.stack, old.stack, (at) => movedOffset(rejoin, at));
}

/** The old pair walk's findings past the mark the walk standing at `here` joins, or null when it may not join there. */
export function joinPairs(
  rejoin: Rejoin | null,
  text: Pick<string, "charCodeAt">,
  here: PairWalkMark,
  marks: PairMarks,
): { unmatched: number[]; stack: number; openQuote: MarkedQuote | null } | null {
  if (!rejoin || rejoin.commentsJoinedAt === null) return null;
  if (!mayJoinAt(text, here.position, Math.max(rejoin.from, rejoin.commentsJoinedAt))) return null;
  const candidate = rejoin.pairMarks.at(rejoin.pairIndex);
  const { delta } = rejoin;
  if (!candidate || candidate.position + delta !== here.position || !samePairState(rejoin, here, candidate)) return null;
  // The old walk's brackets and quotes from here on are the new walk's, moved: in place, once.
  if (delta !== 0) rejoin.openers.shiftFrom(rejoin.change.beforeEnd, delta, rejoin.oldOpeners);
  marks.push(here);
  marks.append(rejoin.pairMarks, rejoin.pairIndex + 1, rejoin.pairMarks.length, {
    position: delta,
    unmatched: here.unmatched - candidate.unmatched,
  });
  return {
    unmatched: rejoin.unmatched.slice(candidate.unmatched).map((at) => movedOffset(rejoin, at)),
    stack: rejoin.stack,
    openQuote: rejoin.openQuote,
  };
}

/** Whether the ranges of `list` from `from` to `to` are non-empty and each ends before the next one starts. */
function apartWithin(list: RangeList, from: number, to: number): boolean {
  for (let index = from; index < to; index += 1) {
    const start = list.start(index);
    if (start >= list.end(index) || (index > from && start <= list.end(index - 1))) return false;
  }
  return true;
}

/** Whether every range is non-empty and ends before the next one starts: `joinTouching` would change nothing. */
function apartAlready(ranges: readonly TextRange[]): boolean {
  let end = -1;
  for (const range of ranges) {
    if (range.start >= range.end || range.start <= end) return false;
    end = range.end;
  }
  return true;
}

/**
 * Sequential ranges (each starting at or after the end of the one before)
 * with touching ones joined and empty ones left out; untouched ranges stay
 * the same objects, and with nothing to join the array itself is answered.
 */
export function joinTouching(ranges: TextRange[]): TextRange[] {
  if (apartAlready(ranges)) return ranges;
  const joined: TextRange[] = [];
  for (const range of ranges) {
    if (range.start >= range.end) continue;
    const last = joined[joined.length - 1];
    if (last && range.start <= last.end) joined[joined.length - 1] = { start: last.start, end: Math.max(last.end, range.end) };
    else joined.push(range);
  }
  return joined;
}

/** A walk's findings in text order (`raw`), the same with touching ones joined (`merged`), and whether the two are one. */
export interface WalkFindings {
  raw: RangeList;
  merged: RangeList;
  apart: boolean;
}

/**
 * The findings of a walk that went on from a mark of an older walk and
 * joined it again further on: the older walk's findings before the mark,
 * the walk's own, the older walk's after the join. When the older walk's
 * were apart, only the seams and the walk's own are looked at: a key typed
 * in a long text costs the ranges near it, not every range of the text.
 */
export function joinFindings(before: RangeList, found: readonly TextRange[], after: RangeList, olderApart: boolean): WalkFindings {
  const raw = RangeList.join([before, found, after]);
  const seamsFrom = Math.max(0, before.length - 1);
  const seamsTo = Math.min(raw.length, before.length + found.length + 1);
  if (olderApart && apartWithin(raw, seamsFrom, seamsTo)) return { raw, merged: raw, apart: true };
  const all = raw.toArray();
  const merged = joinTouching(all);
  return { raw, merged: merged === all ? raw : RangeList.of(merged), apart: merged === all };
}
