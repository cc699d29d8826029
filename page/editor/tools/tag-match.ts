// Markup tags near the caret and their partners, for the gutter's match
// marks. Tags are read from the raw text; comments, CDATA, processing
// instructions and the content of raw-text elements are stepped over.
import { clamp } from "../text";
import { activeModel, linesOf, readersOf } from "../model/editor-model";
import { findBracketMatchLines } from "./bracket-match";
import type { TextBuffer } from "../text-buffer";

const voidElements: ReadonlySet<string> = new Set(
  "area base br col embed hr img input link meta param source track wbr".split(" "),
);

const rawTextElements: ReadonlySet<string> = new Set(["script", "style", "textarea", "title"]);

export interface TagToken {
  /** As written, letter case kept. */
  name: string;
  /** Offset of "<". */
  start: number;
  /** Offset after ">". */
  end: number;
  closing: boolean;
  selfClosing: boolean;
}

const asciiLetter = /[A-Za-z]/;
const nameCharacter = /[A-Za-z0-9:._-]/;
const quoteCharacters = new Set(['"', "'", "`"]);

/**
 * How far a walk has read: an offset past every character it looked at, or
 * Infinity once it looked for something as far as the text's end (what it
 * found then depends on where the text ends).
 */
interface Reading {
  reach: number;
}

function readTo(reading: Reading | undefined, offset: number): void {
  if (reading && offset > reading.reach) reading.reach = offset;
}

/** The tag that begins at `index`, or null. */
export function parseTagAt(text: string, index: number, reading?: Reading): TagToken | null {
  readTo(reading, index + 2);
  if (text[index] !== "<") return null;
  let at = index + 1;
  const closing = text[at] === "/";
  if (closing) at += 1;
  readTo(reading, at + 1);
  if (at >= text.length || !asciiLetter.test(text[at])) return null;
  const nameStart = at;
  while (at < text.length && nameCharacter.test(text[at])) at += 1;
  const name = text.slice(nameStart, at);
  let quote: string | null = null;
  let depth = 0;
  for (; at < text.length; at += 1) {
    const character = text[at];
    if (quote !== null) {
      if (character === "\\") at += 1;
      else if (character === quote) quote = null;
      continue;
    }
    if (quoteCharacters.has(character)) quote = character;
    else if (character === "{") depth += 1;
    else if (character === "}") depth = Math.max(0, depth - 1);
    else if (character === "<") {
      readTo(reading, at + 1);
      return null;
    } else if (character === ">" && depth === 0) {
      readTo(reading, at + 1);
      const selfClosing = !closing && (text.slice(nameStart, at).trimEnd().endsWith("/") || voidElements.has(name.toLowerCase()));
      return { name, start: index, end: at + 1, closing, selfClosing };
    }
  }
  readTo(reading, Infinity);
  return null;
}

/** Where a stretch that is no tag ends, for "<!--", "<![CDATA[", "<?" and other "<!"; -1 for anything else. */
function skipNonTag(text: string, at: number, limit: number, reading?: Reading): number {
  const skipTo = (marker: string, from: number): number => {
    const end = text.indexOf(marker, from);
    readTo(reading, end === -1 ? Infinity : end + marker.length);
    return end === -1 ? limit : end + marker.length;
  };
  readTo(reading, at + 9);
  if (text.startsWith("<!--", at)) return skipTo("-->", at + 4);
  if (text.startsWith("<![CDATA[", at)) return skipTo("]]>", at + 9);
  if (text.startsWith("<?", at)) return skipTo("?>", at + 2);
  if (text.startsWith("<!", at)) return skipTo(">", at + 2);
  return -1;
}

const closingNameEnd = /[\s>]/u;

/** The closing tag of a raw-text element (any letter case) after `from`, or null. */
function findRawTextClose(text: string, name: string, from: number, limit: number, reading?: Reading): TagToken | null {
  const lowerName = name.toLowerCase();
  for (let at = text.indexOf("</", from); at !== -1 && at < limit; at = text.indexOf("</", at + 2)) {
    const after = at + 2 + name.length;
    readTo(reading, after + 1);
    if (text.slice(at + 2, after).toLowerCase() !== lowerName) continue;
    if (after < text.length && !closingNameEnd.test(text[after])) continue;
    const tag = parseTagAt(text, at, reading);
    if (tag && tag.closing && tag.name.toLowerCase() === lowerName) return tag;
  }
  readTo(reading, Infinity);
  return null;
}

/** One step of the tag walk from `at`: the tokens it visits (a raw-text element's closing tag too) and where it goes on. */
interface WalkStep {
  tokens: TagToken[];
  /** Where the walk goes on; null when it is over. */
  next: number | null;
}

function walkStep(text: string, at: number, limit: number, reading?: Reading): WalkStep {
  const open = text.indexOf("<", at);
  if (open === -1 || open >= limit) {
    readTo(reading, open === -1 ? Infinity : open + 1);
    return { tokens: [], next: null };
  }
  readTo(reading, open + 1);
  const skipped = skipNonTag(text, open, limit, reading);
  if (skipped !== -1) return { tokens: [], next: skipped };
  const tag = parseTagAt(text, open, reading);
  if (!tag) return { tokens: [], next: open + 1 };
  if (tag.closing || tag.selfClosing || !rawTextElements.has(tag.name.toLowerCase())) return { tokens: [tag], next: tag.end };
  const close = findRawTextClose(text, tag.name, tag.end, limit, reading);
  // An element that is never closed hides everything after it.
  return close ? { tokens: [tag, close], next: close.end } : { tokens: [tag], next: null };
}

/** Calls the visitor with each tag starting in [from, to) in text order; an answer of false stops. */
export function walkTags(text: string, from: number, to: number, visitor: (tag: TagToken) => boolean | void): void {
  const limit = Math.min(text.length, to);
  let at: number | null = Math.max(0, from);
  while (at !== null && at < limit) {
    const step = walkStep(text, at, limit);
    for (const token of step.tokens) if (visitor(token) === false) return;
    at = step.next;
  }
}

/** Where the walk of the whole text from its start stands after some steps, and the last token it visited before. */
interface TagWalkStop {
  at: number | null;
  previous: TagToken | null;
  /** How far the walk had read to get here (see `Reading`). */
  reach: number;
}

/** Characters walked between two stops. */
const tagStopSpacing = 4096;

/**
 * The walk of a whole text from its start, taken as far as it was asked
 * about, with a stop about every 4,096 characters. An edit keeps the stops
 * before it whose walk read nothing it changed, so looking at the caret's
 * tags costs the text near the caret, not the text before it. The tokens met
 * from a stop on are those the walk from the start meets there: the walk's
 * only state is its position.
 */
export class TagWalk {
  private stops: TagWalkStop[] = [{ at: 0, previous: null, reach: 0 }];

  constructor(public text: string) {}

  /** How many stops the walk holds (the stops kept over an edit show how far back it has to walk again). */
  get stopCount(): number {
    return this.stops.length;
  }

  /** Follows an edit that left the text before `from` as it was. */
  follow(text: string, from: number): void {
    this.text = text;
    let keep = 1;
    while (keep < this.stops.length && this.stops[keep]!.reach <= from) keep += 1;
    this.stops.length = keep;
  }

  /** The last stop at or before `offset`, walking on from the furthest one as far as needed. */
  private stopBefore(offset: number): TagWalkStop {
    let last = this.stops[this.stops.length - 1]!;
    while (last.at !== null && last.at + tagStopSpacing <= offset) {
      const reading: Reading = { reach: last.reach };
      let at: number | null = last.at;
      let previous = last.previous;
      const until = last.at + tagStopSpacing;
      while (at !== null && at < until) {
        const step = walkStep(this.text, at, this.text.length, reading);
        previous = step.tokens.at(-1) ?? previous;
        at = step.next;
      }
      last = { at, previous, reach: reading.reach };
      this.stops.push(last);
    }
    let low = 0;
    let high = this.stops.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      const at = this.stops[middle]!.at;
      if (at !== null && at <= offset) low = middle;
      else high = middle - 1;
    }
    return this.stops[low]!;
  }

  /**
   * The tokens around `offset` as the walk of the whole text meets them: the
   * last one ending at or before it, those holding it, and the first one
   * starting at or after it, in text order (none past `limit`).
   */
  tokensAround(offset: number, limit: number): TagToken[] {
    const stop = this.stopBefore(offset);
    const around: TagToken[] = [];
    let before = stop.previous;
    let at = stop.at;
    while (at !== null && at < limit) {
      const step = walkStep(this.text, at, this.text.length);
      for (const token of step.tokens) {
        if (token.start >= limit) return before ? [before, ...around] : around;
        if (token.end <= offset && token.start < offset) before = token;
        else {
          around.push(token);
          if (token.start >= offset) return before ? [before, ...around] : around;
        }
      }
      at = step.next;
    }
    return before ? [before, ...around] : around;
  }
}

function tagDistance(tag: TagToken, caret: number): number {
  if (caret >= tag.start && caret <= tag.end) return 0;
  return Math.min(Math.abs(tag.start - caret), Math.abs(tag.end - caret));
}

/** The last walk asked for, and what it is of: the active model's buffer when it was its text, else the text itself. */
let lastWalk: { walk: TagWalk; of: string | TextBuffer } | null = null;

/**
 * The tag walk of `text`, which `source` reads (see `readersOf`): the last
 * one when it is of the same text, followed along the edit that made the
 * active model's buffer when it was of the buffer before it. A buffer stands
 * for its text, never compared with another (that reads both texts whole).
 */
export function tagWalkOf(text: string, source: string | TextBuffer = text): TagWalk {
  if (lastWalk?.of === source) return lastWalk.walk;
  const edited = lastEditOf(source);
  if (lastWalk && edited && lastWalk.of === edited.before) lastWalk.walk.follow(text, edited.from);
  else lastWalk = { walk: new TagWalk(text), of: source };
  lastWalk.of = source;
  return lastWalk.walk;
}

/**
 * The tag touching the caret's line that lies nearest to the caret (text
 * order on ties), or null; `walk` is asked for only when the line holds a
 * "<", else the text's tags are never walked.
 */
export function findTagAtCaret(text: string, caret: number, walk?: TagWalk): TagToken | null {
  const at = clamp(caret, 0, text.length);
  // The caret's line from the index and the buffer: the text is read whole only by a walk over its tags.
  const { lines, source } = readersOf(text);
  const line = lines.lineRangeAt(at);
  if (!source.slice(line.start, line.end).includes("<")) return null;
  let best: TagToken | null = null;
  let bestDistance = Infinity;
  for (const tag of (walk ?? tagWalkOf(text, source)).tokensAround(at, line.end)) {
    if (tag.start >= line.end || tag.end <= line.start) continue;
    const distance = tagDistance(tag, at);
    if (distance < bestDistance) {
      best = tag;
      bestDistance = distance;
    }
  }
  return best;
}

/** The partner of a tag: names compare with their letter case; self-closing tags have none. */
export function findMatchingTag(text: string, tag: TagToken): TagToken | null {
  if (tag.selfClosing) return null;
  const counts = (other: TagToken): boolean => other.name === tag.name && !other.selfClosing;
  let partner: TagToken | null = null;
  if (!tag.closing) {
    let depth = 0;
    walkTags(text, tag.start, text.length, (other) => {
      if (!counts(other)) return true;
      depth += other.closing ? -1 : 1;
      if (depth === 0) {
        partner = other;
        return false;
      }
      return true;
    });
    return partner;
  }
  const open: TagToken[] = [];
  walkTags(text, 0, tag.end, (other) => {
    if (!counts(other)) return true;
    if (!other.closing) {
      open.push(other);
      return true;
    }
    const popped = open.pop() ?? null;
    if (other.start !== tag.start) return true;
    partner = popped;
    return false;
  });
  return partner;
}

/** The active model's latest edit when it made `source`, its buffer, as a tag walk follows it; else null. */
function lastEditOf(source: string | TextBuffer): { before: TextBuffer; from: number } | null {
  const delta = activeModel()?.lastDelta;
  return delta && delta.after.buffer === source && delta.change ? { before: delta.before.buffer, from: delta.change.beforeStart } : null;
}

/** The gutter lines to mark for a caret: the bracket pair's and the tag pair's, ascending. */
export function findMatchLines(text: string, caret: number): number[] {
  const rows = new Set(findBracketMatchLines(text, caret));
  const tag = findTagAtCaret(text, caret);
  const partner = tag ? findMatchingTag(text, tag) : null;
  if (tag && partner) {
    rows.add(linesOf(text).lineAt(tag.start));
    rows.add(linesOf(text).lineAt(partner.start));
  }
  return [...rows].sort((a, b) => a - b);
}
