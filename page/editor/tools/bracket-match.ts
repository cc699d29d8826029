// The bracket on the caret's line nearest to the caret and its partner. The
// raw text is walked: brackets in strings and comments count like any other.
import { clamp, getLineRangeAt } from "../text";
import { linesOf } from "../model/editor-model";

const bracketPairs: ReadonlyMap<string, string> = new Map([
  ["{", "}"],
  ["(", ")"],
  ["[", "]"],
]);

const closingBracketPairs: ReadonlyMap<string, string> = new Map([
  ["}", "{"],
  [")", "("],
  ["]", "["],
]);

/** Index of the partner of the bracket at `index`, or null. */
export function findMatchingBracket(text: string, index: number): number | null {
  const character = text[index];
  const closer = bracketPairs.get(character);
  const opener = closingBracketPairs.get(character);
  if (closer === undefined && opener === undefined) return null;
  const forward = closer !== undefined;
  const partner = forward ? closer : (opener as string);
  const step = forward ? 1 : -1;
  let depth = 0;
  for (let at = index; at >= 0 && at < text.length; at += step) {
    const current = text[at];
    if (current === character) depth += 1;
    else if (current === partner) {
      depth -= 1;
      if (depth === 0) return at;
    }
  }
  return null;
}

/**
 * One resumable walk over the text in one direction: a bracket it meets
 * first (an opener going forward, a closer going back) goes on its kind's
 * stack, and its partner pops it, which records the pair.
 */
class PartnerWalk {
  private readonly stacks = new Map<string, number[]>();

  constructor(
    private at: number,
    private readonly step: 1 | -1,
    /** The brackets met first; each maps to its partner. */
    private readonly first: ReadonlyMap<string, string>,
    /** The partners; each maps to the bracket it closes. */
    private readonly second: ReadonlyMap<string, string>,
  ) {}

  /** Reads one character; false at the end of the text. */
  advance(text: string, partners: Map<number, number>): boolean {
    const at = this.at;
    if (at < 0 || at >= text.length) return false;
    this.at += this.step;
    const character = text[at]!;
    if (this.first.has(character)) {
      const stack = this.stacks.get(character);
      if (stack) stack.push(at);
      else this.stacks.set(character, [at]);
      return true;
    }
    const opened = this.second.get(character);
    const paired = opened === undefined ? undefined : this.stacks.get(opened)?.pop();
    if (paired !== undefined) partners.set(paired, at);
    return true;
  }
}

/**
 * Partners of the brackets of one line, found by two resumable walks: one
 * forward from the line start (for its openers), one backward from the line
 * end (for its closers). A walk goes only as far as the partner asked for
 * and never over a character twice, so a line of many brackets without
 * partners costs one pass over the text, as one bracket's search does.
 */
class LinePartners {
  private readonly partners = new Map<number, number>();
  private readonly forward: PartnerWalk;
  private readonly backward: PartnerWalk;

  constructor(
    private readonly text: string,
    lineStart: number,
    lineEnd: number,
  ) {
    this.forward = new PartnerWalk(lineStart, 1, bracketPairs, closingBracketPairs);
    this.backward = new PartnerWalk(lineEnd - 1, -1, closingBracketPairs, bracketPairs);
  }

  /** The partner of the bracket at `index` (on the line), or null. */
  partnerOf(index: number): number | null {
    const walk = bracketPairs.has(this.text[index]!) ? this.forward : this.backward;
    while (!this.partners.has(index)) {
      if (!walk.advance(this.text, this.partners)) return null;
    }
    return this.partners.get(index)!;
  }
}

/**
 * Lines of the first bracket on the caret's line, nearest first (a tie goes
 * to the earlier one), that has a partner, and of that partner; ascending.
 */
export function findBracketMatchLines(text: string, caret: number): number[] {
  const at = clamp(caret, 0, text.length);
  const line = getLineRangeAt(text, at);
  const candidates: number[] = [];
  for (let index = line.start; index < line.end; index += 1) {
    const character = text[index];
    if (bracketPairs.has(character) || closingBracketPairs.has(character)) candidates.push(index);
  }
  candidates.sort((a, b) => Math.abs(a - at) - Math.abs(b - at) || a - b);
  const partners = new LinePartners(text, line.start, line.end);
  for (const index of candidates) {
    const partner = partners.partnerOf(index);
    if (partner === null) continue;
    const rows = new Set([linesOf(text).lineAt(index), linesOf(text).lineAt(partner)]);
    return [...rows].sort((a, b) => a - b);
  }
  return [];
}
