// The cached scan of the active text: comment ranges, PHP tags and unmatched
// brackets and quotes. An ordinary edit that cannot change the comment or
// string structure moves the cached ranges instead of scanning again.
import type { TextChange, TextRange } from "./text";
import { getCommentTokens, getLineCommentTokens, mergeRanges, scanCommentRanges } from "./scan";
import { findPhpTagBoundaries, findUnmatchedPairs, phpTagsAfterEdit } from "./scan-pairs";
import { ScanJob, type ScanResult } from "./scan-job";
import { wholeText, type TextBuffer, type TextReader } from "./text-buffer";
import { extendCommentsAtLineEnd, needsFullRescan, shiftCommentRanges, shiftRanges } from "./scan-edits";
import { RangeList } from "./range-list";

export { needsFullRescan, shiftCommentRanges, shiftRanges } from "./scan-edits";

const phpTagTokens = new Set(["<?php", "<?=", "?>"]);

/** The range of sorted, apart `ranges` that holds `offset`. */
function rangeContaining(ranges: RangeList, offset: number): TextRange | undefined {
  const index = ranges.firstEndingAfter(offset);
  return index < ranges.length && ranges.start(index) <= offset ? ranges.at(index) : undefined;
}

/**
 * What the cache knows a text by: the model's buffer of it, which stands for
 * one state of the document and is never compared with another buffer (a
 * compare reads both texts whole), or the text itself from a caller without
 * a model.
 */
export type ScanText = string | TextBuffer;

/**
 * Whether a cached scan of `known` answers for `asked`: the same buffer, or,
 * where a plain string is one of them, the same text compared whole.
 */
function sameText(known: ScanText, asked: ScanText): boolean {
  if (typeof known !== "string" && typeof asked !== "string") return known === asked;
  return wholeText(known) === wholeText(asked);
}

interface CommentRangeEntry {
  of: ScanText;
  language: string;
  ranges: RangeList;
  /** Known when the entry came from a scan (or was moved along with one). */
  regexLiterals: RangeList | null;
}

/** What was known of one text's scan when the text left the editor: any of its three parts. */
interface KeptScan {
  of: ScanText;
  language: string | null;
  comments: CommentRangeEntry | null;
  scanned: { of: ScanText; result: ScanResult } | null;
  job: ScanJob | null;
  rows: number;
}

/** Most kept scans, and most rows of their texts together (the newest is kept whatever its size). */
export const keptScanMaximumEntries = 8;
export const keptScanMaximumRows = 20000;

function rowCount(text: TextReader): number {
  let rows = 1;
  for (let at = text.indexOf("\n"); at !== -1; at = text.indexOf("\n", at + 1)) rows += 1;
  return rows;
}

/**
 * The comment-range cache and the scan cache of the active text, one entry
 * each, and the scans kept for texts that left the editor (`keepScan`),
 * taken back when one of those texts is asked about again.
 */
export class ScanCache {
  private comments: CommentRangeEntry | null = null;
  /** The scan result and the text it is of. */
  private scanned: { of: ScanText; result: ScanResult } | null = null;
  private job: ScanJob | null = null;
  /** The finished scan behind the scan result, kept to follow edits from its stops. */
  private last: ScanJob | null = null;
  private generation = 0;
  private jobRestarts = 0;
  /** Oldest first. */
  private kept: KeptScan[] = [];

  /** The scan running a slice at a time for `text`, or null. */
  private jobFor(text: ScanText, language: string | null): ScanJob | null {
    this.takeBack(text, language);
    return this.activeJobFor(text, language);
  }

  private describes(text: ScanText, language: string | null): boolean {
    return this.resultFor(text, language) !== null || this.activeJobFor(text, language) !== null || this.commentsFor(text, language) !== null;
  }

  private resultFor(text: ScanText, language: string | null): ScanResult | null {
    const scanned = this.scanned;
    return scanned && scanned.result.language === (language ?? "") && sameText(scanned.of, text) ? scanned.result : null;
  }

  private activeJobFor(text: ScanText, language: string | null): ScanJob | null {
    const job = this.job;
    return job && job.language === language && sameText(job.of, text) ? job : null;
  }

  private commentsFor(text: ScanText, language: string | null): CommentRangeEntry | null {
    const entry = this.comments;
    return language !== null && entry && entry.language === language && sameText(entry.of, text) ? entry : null;
  }

  private keptIndex(text: ScanText, language: string | null): number {
    return this.kept.findIndex((entry) => (entry.language ?? "") === (language ?? "") && sameText(entry.of, text));
  }

  /** A kept scan of `text` becomes the active one again (the parts it has replace those held). */
  private takeBack(text: ScanText, language: string | null): void {
    if (this.kept.length === 0 || this.describes(text, language)) return;
    const index = this.keptIndex(text, language);
    if (index === -1) return;
    const [entry] = this.kept.splice(index, 1);
    if (entry!.comments) this.comments = entry!.comments;
    if (entry!.scanned) this.scanned = entry!.scanned;
    if (entry!.job) {
      this.job = entry!.job;
      this.jobRestarts = entry!.job.restarts;
    }
  }

  /**
   * Keeps what is known of the scan of `text` (a finished result, or the
   * scan under way, which then goes on where it stopped) for its return;
   * the oldest kept scans go when there are more than eight or their texts
   * hold more than 20,000 rows together.
   */
  keepScan(text: ScanText, language: string | null): void {
    this.takeBack(text, language);
    const comments = this.commentsFor(text, language);
    const scanned = this.resultFor(text, language) ? this.scanned : null;
    const job = this.activeJobFor(text, language);
    if (!comments && !scanned && !job) return;
    if (comments) this.comments = null;
    if (scanned) this.scanned = null;
    if (job) this.job = null;
    this.kept.push({ of: text, language, comments, scanned, job, rows: rowCount(text) });
    let rows = this.kept.reduce((sum, entry) => sum + entry.rows, 0);
    while (this.kept.length > 1 && (this.kept.length > keptScanMaximumEntries || rows > keptScanMaximumRows)) {
      rows -= this.kept.shift()!.rows;
    }
  }

  /** Forgets the kept scan of `text` (its tab has closed). */
  forgetKeptScan(text: ScanText, language: string | null): void {
    const index = this.keptIndex(text, language);
    if (index !== -1) this.kept.splice(index, 1);
  }

  /** The number of kept scans. */
  keptScanCount(): number {
    return this.kept.length;
  }

  /**
   * Starts scanning `text` a slice at a time (see `advanceScan`), unless its
   * scan is cached or already running. Until it is done, the cache answers
   * for `text` with what the scan has found so far and never scans at once.
   */
  beginScan(text: ScanText, language: string | null): void {
    this.takeBack(text, language);
    if (this.hasScanResult(text, language) || this.jobFor(text, language)) return;
    this.job = new ScanJob(text, language);
    this.jobRestarts = 0;
    this.generation += 1;
  }

  /** Counts the scans begun and started again: what was drawn from an older one may be out of date. */
  scanGeneration(): number {
    const restarts = this.job?.restarts ?? this.jobRestarts;
    if (restarts !== this.jobRestarts) {
      this.jobRestarts = restarts;
      this.generation += 1;
    }
    return this.generation;
  }

  /** True while `text` is being scanned a slice at a time. */
  isScanning(text: ScanText, language: string | null): boolean {
    return this.jobFor(text, language) !== null;
  }

  /** The offset before which the comment state of `text` is final: its length unless a scan is running. */
  scanFrontier(text: ScanText, language: string | null): number {
    return this.jobFor(text, language)?.frontier ?? text.length;
  }

  /** Runs the scan of `text` until the deadline; true when it is finished (or none runs), its result cached. */
  advanceScan(text: ScanText, language: string | null, deadline: number, clock: () => number): boolean {
    const job = this.jobFor(text, language);
    if (!job) return true;
    if (!job.advance(deadline, clock)) return false;
    this.install(job);
    return true;
  }

  private install(job: ScanJob): ScanResult {
    const result = job.finish();
    this.job = null;
    this.scanned = { of: job.of, result };
    this.last = job;
    if (job.language) this.comments = { of: job.of, language: job.language, ranges: result.commentRanges, regexLiterals: job.regexLiterals() };
    return result;
  }

  /** Comment ranges of `text` in `language` (none without a scan language), scanning only on a miss. */
  getCommentRanges(text: ScanText, language: string | null): RangeList {
    if (!language) return RangeList.empty;
    this.takeBack(text, language);
    const job = this.jobFor(text, language);
    if (job) return job.knownCommentRanges();
    const cached = this.peekCommentRanges(text, language);
    if (cached) return cached;
    const regexLiterals: TextRange[] = [];
    const ranges = RangeList.of(scanCommentRanges(wholeText(text), language, regexLiterals));
    this.comments = { of: text, language, ranges, regexLiterals: RangeList.of(mergeRanges(regexLiterals)) };
    return ranges;
  }

  /** The cached comment ranges of `text`, or null; never scans. */
  peekCommentRanges(text: ScanText, language: string | null): RangeList | null {
    if (!language) return RangeList.empty;
    const job = this.jobFor(text, language);
    if (job) return job.knownCommentRanges();
    return this.commentsFor(text, language)?.ranges ?? null;
  }

  /** True when the scan result of `text` is cached (asking for it costs nothing then). */
  hasScanResult(text: ScanText, language: string | null): boolean {
    this.takeBack(text, language);
    return this.resultFor(text, language) !== null;
  }

  /** The scan result of `text`; while it is scanned a slice at a time, what is known so far. */
  getScanResult(text: ScanText, language: string | null): ScanResult {
    this.takeBack(text, language);
    const job = this.jobFor(text, language);
    if (job) return job.partialResult();
    const cached = this.resultFor(text, language);
    if (cached) return cached;
    const scan = new ScanJob(text, language);
    if (scan.followsEdits) return this.install(scan);
    const commentRanges = this.getCommentRanges(text, language);
    const regexLiterals = this.commentsFor(text, language)?.regexLiterals ?? null;
    const whole = wholeText(text);
    const result: ScanResult = {
      text: whole,
      language: language ?? "",
      commentRanges,
      unmatchedRanges: findUnmatchedPairs(whole, commentRanges, language, regexLiterals ?? undefined),
      phpTags: findPhpTagBoundaries(whole),
    };
    this.scanned = { of: text, result };
    return result;
  }

  /**
   * Moves both caches along with an edit, or empties the scan cache when the
   * edit may have changed the structure (or no change can be given). The
   * texts are known and read by `readers` when given: the model's buffers
   * before and after the edit.
   */
  update(
    oldText: ScanText,
    newText: ScanText,
    change: TextChange | null,
    language: string | null,
    readers: { before: ScanText; after: ScanText } = { before: oldText, after: newText },
  ): void {
    const { before, after } = readers;
    const job = this.jobFor(before, language);
    if (job) {
      job.edit(after, change);
      return;
    }
    const result = this.resultFor(before, language);
    if (!change || !result) {
      this.scanned = null;
      return;
    }
    const last = this.last;
    if (last && last.result() === result && last.followsEdits) {
      // Walked again from the stops before the edit until it agrees with the old scan past it.
      last.edit(after, change);
      this.install(last);
      return;
    }
    if (needsFullRescan(before, after, change, language)) {
      this.scanned = null;
      return;
    }
    // Only texts scanned whole come here (markup, line-anchored comments): their ranges are moved one by one.
    const oldRanges = result.commentRanges.toArray();
    const commentRanges = RangeList.of(
      extendCommentsAtLineEnd(
        oldRanges,
        shiftCommentRanges(oldRanges, change, before, getLineCommentTokens(language)),
        change,
        before,
        getCommentTokens(language),
      ),
    );
    this.scanned = {
      of: after,
      result: {
        text: wholeText(after),
        language: language ?? "",
        commentRanges,
        unmatchedRanges: shiftRanges(result.unmatchedRanges, change),
        phpTags: phpTagsAfterEdit(after, result.phpTags, { oldText: before, change }),
      },
    };
    const literals = this.commentsFor(before, language)?.regexLiterals ?? null;
    if (language) {
      this.comments = {
        of: after,
        language,
        ranges: commentRanges,
        regexLiterals: literals ? RangeList.of(shiftRanges(literals.toArray(), change)) : null,
      };
    }
  }

  /** Stores a fresh scan of `text` as the comment ranges; the next scan result is rebuilt from it. */
  replaceCommentRanges(text: ScanText, language: string, ranges: readonly TextRange[], regexLiterals: readonly TextRange[] | null = null): void {
    this.forgetKeptScan(text, language);
    this.comments = { of: text, language, ranges: RangeList.of(ranges), regexLiterals: regexLiterals && RangeList.of(regexLiterals) };
    this.scanned = null;
    this.job = null;
  }

  /**
   * A line that begins (after blanks and tabs) with a comment token but is
   * not covered through its end by the cached comments gets a fresh scan,
   * which replaces the cached ranges when it covers the line further. The
   * line is read through `source`, the text's own reader when it has one.
   */
  refreshLineComment(text: ScanText, lineStart: number, lineEnd: number, language: string | null, source: TextReader = text): void {
    if (!language || this.jobFor(text, language)) return;
    let position = lineStart;
    while (position < lineEnd && (source.charAt(position) === " " || source.charAt(position) === "\t")) position += 1;
    const tokens = getCommentTokens(language).filter((token) => !phpTagTokens.has(token));
    if (!tokens.some((token) => source.startsWith(token, position))) return;
    const cached = this.peekCommentRanges(text, language);
    if (!cached) {
      // A miss scans afresh anyway.
      this.getCommentRanges(text, language);
      return;
    }
    const holder = rangeContaining(cached, position);
    if (holder && holder.end >= lineEnd) return;
    const regexLiterals: TextRange[] = [];
    const fresh = RangeList.of(scanCommentRanges(wholeText(text), language, regexLiterals));
    const freshHolder = rangeContaining(fresh, position);
    if (freshHolder && (!holder || freshHolder.end > holder.end)) {
      this.replaceCommentRanges(text, language, fresh.toArray(), mergeRanges(regexLiterals));
    }
  }

  /** Empties the active text's caches; the kept scans of other texts stay. */
  clear(): void {
    this.comments = null;
    this.scanned = null;
    this.job = null;
  }
}

/** The page's one scan cache: the active tab's scan, and those kept for recently shown tabs. */
export const scanCache = new ScanCache();
