// The bracket on the caret's line nearest to the caret and its partner. The
// raw text is walked: brackets in strings and comments count like any other.
import { clamp } from "../text";
import type { TextReader } from "../text-buffer";
import { readersOf } from "../model/editor-model";

const openParen = 40;
const closeParen = 41;
const openSquare = 91;
const closeSquare = 93;
const openCurly = 123;
const closeCurly = 125;

/** 0, 1 or 2 for "(", "[" and "{" (and their closers), -1 for any other character code. */
function bracketKind(code: number): number {
  switch (code) {
    case openParen:
    case closeParen:
      return 0;
    case openSquare:
    case closeSquare:
      return 1;
    case openCurly:
    case closeCurly:
      return 2;
    default:
      return -1;
  }
}

function isOpener(code: number): boolean {
  return code === openParen || code === openSquare || code === openCurly;
}

/**
 * One resumable walk over the text in one direction: a bracket it meets
 * first (an opener going forward, a closer going back) goes on its kind's
 * stack, and its partner pops it, which records the pair. A bracket's
 * partner depends only on the text between them, so a walk begun anywhere
 * before a bracket (in its direction) pairs it right.
 */
class PartnerWalk {
  private readonly stacks: number[][] = [[], [], []];

  constructor(
    private at: number,
    private readonly step: 1 | -1,
  ) {}

  /** Reads one character; false at the end of the text. */
  advance(text: TextReader, partners: Map<number, number>): boolean {
    const at = this.at;
    if (at < 0 || at >= text.length) return false;
    this.at += this.step;
    const code = text.charCodeAt(at);
    const kind = bracketKind(code);
    if (kind < 0) return true;
    const stack = this.stacks[kind]!;
    if (isOpener(code) === (this.step === 1)) {
      stack.push(at);
      return true;
    }
    const paired = stack.pop();
    if (paired !== undefined) partners.set(paired, at);
    return true;
  }
}

/**
 * Partners of the brackets of a stretch of one line, found by two
 * resumable walks: one forward from the stretch's start (for its openers),
 * one backward from its end (for its closers). A walk goes only as far as
 * the partner asked for and never over a character twice, so a stretch of
 * many brackets without partners costs one pass over the text, as one
 * bracket's search does.
 */
class LinePartners {
  private readonly partners = new Map<number, number>();
  private readonly forward: PartnerWalk;
  private readonly backward: PartnerWalk;

  constructor(
    private readonly text: TextReader,
    start: number,
    end: number,
  ) {
    this.forward = new PartnerWalk(start, 1);
    this.backward = new PartnerWalk(end - 1, -1);
  }

  /** The partner of the bracket at `index` (in the stretch), or null. */
  partnerOf(index: number): number | null {
    const walk = isOpener(this.text.charCodeAt(index)) ? this.forward : this.backward;
    while (!this.partners.has(index)) {
      if (!walk.advance(this.text, this.partners)) return null;
    }
    return this.partners.get(index)!;
  }
}

/**
 * How far from the caret, on each side, brackets of its line are looked
 * at: the nearest lie on screen around it, and a line of a megabyte of
 * brackets costs no more than a short one.
 */
export const bracketLineReach = 4000;

/**
 * Lines of the first bracket on the caret's line, nearest first (a tie goes
 * to the earlier one), that has a partner, and of that partner; ascending.
 * Only brackets within `bracketLineReach` of the caret count.
 */
export function findBracketMatchLines(text: string, caret: number): number[] {
  const at = clamp(caret, 0, text.length);
  // The active tab's text is read through its index and buffer: a text just
  // joined from its parts is copied whole by the first read of its own.
  const { lines, source } = readersOf(text);
  const line = lines.lineRangeAt(at);
  const from = Math.max(line.start, at - bracketLineReach);
  const to = Math.min(line.end, at + bracketLineReach);
  const partners = new LinePartners(source, from, to);
  const paired = (index: number): number | null =>
    index >= from && index < to && bracketKind(source.charCodeAt(index)) >= 0 ? partners.partnerOf(index) : null;
  const reach = Math.max(at - from, to - at);
  for (let distance = 0; distance <= reach; distance += 1) {
    // At equal distances the earlier bracket goes first.
    const before = distance === 0 ? null : at - distance;
    const index = before !== null && paired(before) !== null ? before : at + distance;
    const partner = paired(index);
    if (partner === null) continue;
    return [...new Set([lines.lineAt(index), lines.lineAt(partner)])].sort((a, b) => a - b);
  }
  return [];
}
