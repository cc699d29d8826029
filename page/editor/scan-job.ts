// The scan of a long text a slice at a time: the comment walk first (its
// results are final up to where it stands, so the rows before it can be
// drawn with their comment state), then the pair walk, then the syntax
// boundaries. Each `advance` stops at its deadline on the given clock; the
// finished result equals the one-block scan of the same text.
import type { TextChange, TextRange } from "./text";
import { getCommentSyntax, mergeRanges, scanCommentRanges } from "./scan";
import { CommentWalk } from "./scan-comments";
import { PairWalk, getSyntaxBoundaries, type SyntaxBoundary } from "./scan-pairs";

/** The scan of one text: comment ranges, unmatched pairs and the boundaries drawn over the highlighting. */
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

/** Characters walked between two looks at the clock. */
export const scanChunkCharacters = 4096;

// Their comments come from more than the one walk (markup, line-anchored
// blocks), so they are known only once the whole scan has run.
const wholeScanLanguages = new Set(["php", "astro", "xml", "ruby", "perl", "dos", "vbnet"]);

function commentRangesOfBoundaries(ranges: readonly TextRange[]): SyntaxBoundary[] {
  return ranges.map((range) => ({ start: range.start, end: range.end, className: "multiline-comment" }));
}

export class ScanJob {
  /** Counts the times the scan had to start again from the top after an edit. */
  restarts = 0;
  private walk: CommentWalk | null = null;
  private literals: TextRange[] = [];
  private comments: TextRange[] | null = null;
  private mergedLiterals: TextRange[] = [];
  private pairs: PairWalk | null = null;
  private finished: ScanResult | null = null;
  private known: { count: number; ranges: TextRange[] } = { count: -1, ranges: [] };
  private partial: ScanResult | null = null;

  constructor(
    public text: string,
    readonly language: string | null,
  ) {
    this.start();
  }

  private start(): void {
    this.literals = [];
    this.comments = null;
    this.mergedLiterals = [];
    this.pairs = null;
    this.finished = null;
    this.known = { count: -1, ranges: [] };
    this.partial = null;
    const progressive = !!this.language && !wholeScanLanguages.has(this.language);
    this.walk = progressive ? new CommentWalk(this.text, 0, this.text.length, getCommentSyntax(this.language), this.literals) : null;
  }

  get done(): boolean {
    return this.finished !== null;
  }

  /** Comment state is final for every offset before this one. */
  get frontier(): number {
    if (this.comments !== null) return this.text.length;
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
        walk.run(walk.position + scanChunkCharacters);
        return;
      }
      if (!this.language) this.comments = [];
      else if (walk) this.comments = mergeRanges(walk.comments);
      else this.comments = scanCommentRanges(this.text, this.language, this.literals);
      this.mergedLiterals = mergeRanges(this.literals);
      return;
    }
    if (!this.pairs) {
      this.pairs = new PairWalk(this.text, this.comments, this.language, this.mergedLiterals);
      return;
    }
    if (!this.pairs.done) {
      this.pairs.run(this.pairs.position + scanChunkCharacters);
      return;
    }
    this.finished = {
      text: this.text,
      language: this.language ?? "",
      commentRanges: this.comments,
      unmatchedRanges: this.pairs.result(),
      syntaxBoundaries: getSyntaxBoundaries(this.text, this.comments),
    };
  }

  /**
   * Follows an edit of the text: an edit past the comment walk lets it walk
   * on over the new text; any other starts the scan again.
   */
  edit(newText: string, change: TextChange | null): void {
    const walk = this.walk;
    this.text = newText;
    if (walk && this.comments === null && change && change.beforeStart > walk.position) {
      walk.retarget(newText);
      return;
    }
    this.restarts += 1;
    this.start();
  }

  /** The finished result, or null while the scan runs. */
  result(): ScanResult | null {
    return this.finished;
  }

  /** The merged regular-expression literals, once the comment walk is over. */
  regexLiterals(): TextRange[] | null {
    return this.comments === null ? null : this.mergedLiterals;
  }

  /** The comment ranges found so far, merged (every one that starts before the frontier). */
  knownCommentRanges(): TextRange[] {
    if (this.comments !== null) return this.comments;
    const found = this.walk?.comments ?? [];
    if (this.known.count !== found.length) this.known = { count: found.length, ranges: mergeRanges(found) };
    return this.known.ranges;
  }

  /** What is known so far, as a scan result: the comments before the frontier, no unmatched pairs yet. */
  partialResult(): ScanResult {
    if (this.finished) return this.finished;
    const comments = this.knownCommentRanges();
    const partial = this.partial;
    if (partial && partial.text === this.text && partial.commentRanges === comments) return partial;
    this.partial = {
      text: this.text,
      language: this.language ?? "",
      commentRanges: comments,
      unmatchedRanges: [],
      syntaxBoundaries: commentRangesOfBoundaries(comments),
    };
    return this.partial;
  }
}
