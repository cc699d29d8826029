// The scan of a long text a slice at a time: the comment walk first (its
// results are final up to where it stands, so the rows before it can be
// drawn with their comment state), then the pair walk, then the syntax
// boundaries. Each `advance` stops at its deadline on the given clock; the
// finished result equals the one-block scan of the same text.
import type { TextChange, TextRange } from "./text";
import { wholeText, type TextBuffer, type TextReader } from "./text-buffer";
import { getCommentSyntax, mergeRanges, scanCommentRanges } from "./scan";
import type { CommentSyntax } from "./scan-syntax";
import { CommentWalk, commentMarks } from "./scan-comments";
import {
  PairWalk,
  findPhpTagBoundaries,
  pairMarks,
  phpTagsAfterEdit,
  type PairMarks,
  type PairWalkMark,
  type SyntaxBoundary,
} from "./scan-pairs";
import { commentStop, joinComments, joinFindings, joinPairs, pairStop, type Rejoin } from "./scan-rejoin";
import { RangeList } from "./range-list";
import { OpenerTree, emptyStack } from "./scan-openers";

/** The scan of one text: comment ranges, unmatched pairs and the boundaries drawn over the highlighting. */
export interface ScanResult {
  text: string;
  /** The scan language, or "" when the tab has none. */
  language: string;
  commentRanges: RangeList;
  /** One-character ranges, sorted by start. */
  unmatchedRanges: TextRange[];
  /** The PHP tags ("embedded-php-tag"), drawn over the highlighting with the comments. */
  phpTags: SyntaxBoundary[];
}

/** Characters walked between two looks at the clock. */
export const scanChunkCharacters = 4096;

// Their comments come from more than the one walk (markup, line-anchored
// blocks), so they are known only once the whole scan has run.
const wholeScanLanguages = new Set(["php", "astro", "xml", "ruby", "perl", "dos", "vbnet"]);

function hasCommentTokens(syntax: CommentSyntax): boolean {
  return syntax.line.length > 0 || syntax.block.length > 0;
}

/** Opener-tree entries pushed past what it kept before it is compacted (see `keptOpeners`). */
const openerSlack = 16 * scanChunkCharacters;

/** What a pair walk holds open at a mark or at its end: brackets and a quote, in the opener tree. */
type PairWalkEnd = Pick<PairWalkMark, "stack" | "openQuote">;

/** How far before an edit the comment walk goes back at least: a token that reaches the edit starts after that. */
const tokenReach = 8;

export class ScanJob {
  /** Counts the times the scan had to start again from the top after an edit. */
  restarts = 0;
  /** Characters the pair walk has read since the scan began (again). */
  pairCharactersWalked = 0;
  private walk: CommentWalk | null = null;
  /** The literals the comment walk has found since the mark it went on from. */
  private literals: TextRange[] = [];
  /** What the walk that took the comment walk's resume mark had found before it. */
  private earlier: { comments: RangeList; literals: RangeList } = { comments: RangeList.empty, literals: RangeList.empty };
  /** What the old walk had found past the mark the comment walk joined it at, moved. */
  private later: { comments: RangeList; literals: RangeList } | null = null;
  /** Every comment and literal of the finished comment walk, in text order, not merged. */
  private found: { comments: RangeList; literals: RangeList } | null = null;
  /** Whether those were apart already (merging them changed nothing). */
  private apart = { comments: true, literals: true };
  private comments: RangeList | null = null;
  private mergedLiterals: RangeList = RangeList.empty;
  private pairs: PairWalk | null = null;
  private finished: ScanResult | null = null;
  private known: { count: number; ranges: RangeList } = { count: -1, ranges: RangeList.empty };
  private partial: ScanResult | null = null;
  /** The comment walk's state at each of its stops, in text order. */
  private commentMarks = commentMarks();
  /** The pair walk's state at its stops. */
  private pairMarks: PairMarks = pairMarks();
  /** The open brackets of every pair walk of this text and of the walks it goes on from. */
  private openers = new OpenerTree();
  /** The entries the opener tree kept at its last compaction. */
  private openersKept = 0;
  /** Where the pair walk goes on from after an edit, with the unmatched closers before it. */
  private pairStart: { mark: PairWalkMark; unmatched: readonly number[] } | null = null;
  /** What the scan before the last edit found past it, while the walks may still join it. */
  private rejoin: Rejoin | null = null;
  /** The result before the edit being followed, whose boundaries the new result reuses. */
  private previous: { result: ScanResult; oldText: TextReader; change: TextChange } | null = null;
  /**
   * What the walks and the boundaries read the text through: the whole text
   * when they walk all of it from the start, else after an edit the model's
   * buffer of it, read near the edit alone.
   */
  private source: string | TextBuffer;

  /** `current`: the text, or the model's buffer of it, as the scan cache knows it (see `of`). */
  constructor(
    private current: string | TextBuffer,
    readonly language: string | null,
  ) {
    this.source = wholeText(current);
    this.start();
  }

  /** The text scanned as its caller knows it: the buffer or the string it was given last. */
  get of(): string | TextBuffer {
    return this.current;
  }

  /** The text scanned, one string (only held, never read, where the scan goes on through a buffer). */
  get text(): string {
    return wholeText(this.current);
  }

  /** Whether an edit of a finished scan is followed from the stops before it (else the scan starts again). */
  get followsEdits(): boolean {
    return !this.language || this.progressive;
  }

  private get progressive(): boolean {
    return !!this.language && !wholeScanLanguages.has(this.language);
  }

  /** Forgets what the walks found: they go on (or start) from where they are put next. */
  private forgetFindings(): void {
    this.literals = [];
    this.later = null;
    this.found = null;
    this.comments = null;
    this.mergedLiterals = RangeList.empty;
    this.pairs = null;
    this.finished = null;
    this.known = { count: -1, ranges: RangeList.empty };
    this.partial = null;
  }

  private start(): void {
    this.forgetFindings();
    this.pairMarks = pairMarks();
    this.openers = new OpenerTree();
    this.openersKept = 0;
    this.pairCharactersWalked = 0;
    this.pairStart = null;
    this.rejoin = null;
    this.previous = null;
    this.earlier = { comments: RangeList.empty, literals: RangeList.empty };
    this.apart = { comments: true, literals: true };
    const text = this.source;
    this.walk = this.progressive ? new CommentWalk(text, 0, text.length, getCommentSyntax(this.language), this.literals) : null;
    this.commentMarks = commentMarks(this.walk ? [this.walk.mark()] : []);
  }

  get done(): boolean {
    return this.finished !== null;
  }

  /** Comment state is final for every offset before this one. */
  get frontier(): number {
    if (this.comments !== null) return this.current.length;
    return this.walk ? this.walk.position : 0;
  }

  /** Works until the clock reaches `deadline` (one chunk at least); true once the scan is finished. */
  advance(deadline: number, clock: () => number): boolean {
    do this.chunk();
    while (!this.finished && clock() < deadline);
    return this.finished !== null;
  }

  /** Runs the rest of the scan at once. */
  finish(): ScanResult {
    while (!this.finished) this.chunk();
    return this.finished!;
  }

  private chunk(): void {
    const walk = this.walk;
    if (this.comments === null) {
      if (walk && !walk.done) {
        walk.run(commentStop(this.rejoin, walk.position, scanChunkCharacters));
        const here = walk.mark();
        const later = joinComments(this.rejoin, this.source, here, this.commentMarks);
        if (later) {
          this.later = later;
          walk.passRest();
        } else this.commentMarks.push(here);
        return;
      }
      if (walk) this.finishComments(walk);
      else {
        this.comments = this.language ? RangeList.of(scanCommentRanges(this.text, this.language, this.literals)) : RangeList.empty;
        this.mergedLiterals = RangeList.of(mergeRanges(this.literals));
      }
      // Without a scan language, or comment tokens in it, there are no comments for the pair walk to wait for.
      if (this.rejoin && (!this.language || !hasCommentTokens(getCommentSyntax(this.language)))) this.rejoin.commentsJoinedAt ??= 0;
      return;
    }
    if (!this.pairs) {
      const apart = walk !== null || !this.language;
      this.pairs = new PairWalk(this.source, this.comments, this.language, this.mergedLiterals, apart, this.openers);
      if (this.pairStart) this.pairs.resumeAt(this.pairStart.mark, this.pairStart.unmatched);
      else this.pairMarks = pairMarks([this.pairs.mark()]);
      return;
    }
    const pairs = this.pairs;
    if (!pairs.done) {
      const from = pairs.position;
      pairs.run(pairStop(this.rejoin, pairs.position, scanChunkCharacters));
      this.pairCharactersWalked += pairs.position - from;
      const here = pairs.mark();
      const joined = joinPairs(this.rejoin, this.source, here, this.pairMarks);
      if (joined) pairs.finishWith(joined.unmatched, joined.stack, joined.openQuote);
      else this.pairMarks.push(here);
      return;
    }
    const previous = this.previous;
    this.finished = {
      text: this.text,
      language: this.language ?? "",
      commentRanges: this.comments,
      unmatchedRanges: pairs.result(previous ? { ranges: previous.result.unmatchedRanges, before: previous.change.beforeStart } : undefined),
      phpTags: previous ? phpTagsAfterEdit(this.source, previous.result.phpTags, previous) : findPhpTagBoundaries(this.text),
    };
    this.rejoin = null;
    this.previous = null;
  }

  /** The finished comment walk's findings: those before its resume mark, its own, those past where it joined the old walk. */
  private finishComments(walk: CommentWalk): void {
    const later = this.later ?? { comments: RangeList.empty, literals: RangeList.empty };
    const comments = joinFindings(this.earlier.comments, walk.comments, later.comments, this.apart.comments);
    const literals = joinFindings(this.earlier.literals, this.literals, later.literals, this.apart.literals);
    this.found = { comments: comments.raw, literals: literals.raw };
    this.apart = { comments: comments.apart, literals: literals.apart };
    this.comments = comments.merged;
    this.mergedLiterals = literals.merged;
  }

  /** What the comment walk has found so far, in text order, not merged (with the old walk's past where it joined it). */
  private foundSoFar(): { comments: RangeList; literals: RangeList } {
    if (this.found) return this.found;
    return {
      comments: RangeList.join([this.earlier.comments, this.walk?.comments ?? [], this.later?.comments ?? []]),
      literals: RangeList.join([this.earlier.literals, this.literals, this.later?.literals ?? []]),
    };
  }

  /**
   * Follows an edit of the text. The walks go back to their last stops
   * before the edit and walk on from there; an edit past the comment walk
   * lets it walk on over the new text. When the comment walk was over, the
   * walks stop again once they agree with the old scan past the edit, so a
   * finished scan follows an edit at the cost of the text near it.
   */
  edit(after: string | TextBuffer, change: TextChange | null): void {
    const oldText = this.source;
    const walk = this.walk;
    this.current = after;
    this.source = after;
    this.partial = null;
    // Comments scanned whole (markup, line-anchored blocks) cannot be walked again from a stop.
    if (!change || (!walk && this.language)) {
      // A walk over all of it reads the string itself.
      this.source = wholeText(after);
      this.restarts += 1;
      this.start();
      return;
    }
    // The old walk's stops, which a walk following an edit may join, are moved by that edit alone: another edit starts the walk over from a stop.
    if (walk && this.comments === null && !this.rejoin && change.beforeStart > walk.position) {
      walk.retarget(after);
      return;
    }
    const oldFinished = this.finished;
    const resume = this.commentResumeIndex(change.beforeStart);
    const mark = this.commentMarks.at(resume);
    const resumeAt = mark?.position ?? 0;
    const oldPairs = this.pairs;
    const pairsWereDone = oldPairs !== null && oldPairs.done;
    const commentsWereDone = this.comments !== null;
    // The pair walk goes back to a stop at or before the comment walk's, where nothing it skips has changed.
    const pairIndex = this.pairMarks.lastIndexAtOrBefore(walk ? Math.min(resumeAt, change.beforeStart) : change.beforeStart);
    const finishedPairs = pairsWereDone ? oldPairs!.finalState() : null;
    const kept = this.keptOpeners(
      this.pairMarks.slice(0, pairIndex + 1),
      this.pairMarks.slice(finishedPairs ? pairIndex + 1 : this.pairMarks.length),
      { stack: finishedPairs?.stack ?? emptyStack, openQuote: finishedPairs?.openQuote ?? null },
    );
    this.pairStart = oldPairs && pairIndex >= 0 ? { mark: kept.before.at(pairIndex)!, unmatched: [...oldPairs.unmatchedClosers()] } : null;
    this.pairMarks = kept.before;
    const oldMarks = this.commentMarks;
    const old = this.foundSoFar();
    // Until the comment walk has finished once, nobody has looked whether its findings are apart.
    if (!commentsWereDone) this.apart = { comments: false, literals: false };
    this.rejoin = commentsWereDone
      ? {
          change,
          delta: change.nextEnd - change.beforeEnd,
          from: change.nextEnd + 1,
          commentMarks: oldMarks.slice(resume + 1),
          comments: old.comments,
          literals: old.literals,
          commentIndex: 0,
          commentsJoinedAt: null,
          pairMarks: kept.after,
          unmatched: finishedPairs?.unmatched ?? [],
          stack: kept.end.stack,
          openQuote: kept.end.openQuote,
          pairIndex: 0,
          openers: this.openers,
          oldOpeners: this.openers.size,
        }
      : null;
    this.previous = oldFinished ? { result: oldFinished, oldText, change } : null;
    this.forgetFindings();
    if (walk && mark) {
      this.walk = new CommentWalk(after, 0, after.length, getCommentSyntax(this.language), this.literals);
      this.walk.resumeAt(mark, after);
      this.earlier = { comments: old.comments.slice(0, mark.comments), literals: old.literals.slice(0, mark.literals) };
      this.commentMarks = oldMarks.slice(0, resume + 1);
    }
    // Rows drawn from the comment state between the resume point and the old frontier may be out of date.
    if (!oldFinished) this.restarts += 1;
  }

  /**
   * The pair-walk marks an edit keeps (those it goes on from, those it may
   * join) and the old walk's final brackets, with the opener tree emptied
   * of what none of them reaches once the walks after edits have pushed
   * more than twice what it kept the last time (and a slack), so that it
   * stays within a few times what the marks need.
   */
  private keptOpeners(before: PairMarks, after: PairMarks, end: PairWalkEnd): { before: PairMarks; after: PairMarks; end: PairWalkEnd } {
    if (this.openers.size <= 2 * this.openersKept + openerSlack) return { before, after, end };
    const marks = [before, after].flatMap((list) => Array.from({ length: list.length }, (_, index) => list.at(index)!));
    const states: PairWalkEnd[] = [...marks, end];
    // Each state's stack and quote, in turn.
    const tops = this.openers.compact(states.flatMap((state) => [state.stack, state.openQuote?.entry ?? emptyStack]));
    this.openersKept = this.openers.size;
    const moved = <State extends PairWalkEnd>(state: State, index: number): State => ({
      ...state,
      stack: tops[2 * index]!,
      openQuote: state.openQuote && { ch: state.openQuote.ch, entry: tops[2 * index + 1]! },
    });
    return {
      before: pairMarks(marks.slice(0, before.length).map(moved)),
      after: pairMarks(marks.slice(before.length).map((mark, index) => moved(mark, before.length + index))),
      end: moved(end, marks.length),
    };
  }

  /** The index of the last comment-walk stop far enough before `offset`, the first stop (the text start) at least. */
  private commentResumeIndex(offset: number): number {
    return Math.max(0, this.commentMarks.lastIndexAtOrBefore(offset - tokenReach));
  }

  /** The finished result, or null while the scan runs. */
  result(): ScanResult | null {
    return this.finished;
  }

  /** The merged regular-expression literals, once the comment walk is over. */
  regexLiterals(): RangeList | null {
    return this.comments === null ? null : this.mergedLiterals;
  }

  /** The comment ranges found so far, merged (every one that starts before the frontier). */
  knownCommentRanges(): RangeList {
    if (this.comments !== null) return this.comments;
    const found = this.foundSoFar().comments;
    if (this.known.count !== found.length) this.known = { count: found.length, ranges: RangeList.of(mergeRanges(found.toArray())) };
    return this.known.ranges;
  }

  /** What is known so far, as a scan result: the comments before the frontier, no unmatched pairs yet. */
  partialResult(): ScanResult {
    if (this.finished) return this.finished;
    const comments = this.knownCommentRanges();
    const partial = this.partial;
    // An edit forgets it: the one kept is of the text as it is.
    if (partial && partial.commentRanges === comments) return partial;
    this.partial = {
      text: this.text,
      language: this.language ?? "",
      commentRanges: comments,
      unmatchedRanges: [],
      phpTags: [],
    };
    return this.partial;
  }
}
