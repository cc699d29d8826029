// Markup tags near the caret and their partners, for the gutter's match
// marks. Tags are read from the raw text; comments, CDATA, processing
// instructions and the content of raw-text elements are stepped over.
import { clamp, getLineRangeAt } from "../text";
import { linesOf } from "../model/editor-model";
import { findBracketMatchLines } from "./bracket-match";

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

/** The tag that begins at `index`, or null. */
export function parseTagAt(text: string, index: number): TagToken | null {
  if (text[index] !== "<") return null;
  let at = index + 1;
  const closing = text[at] === "/";
  if (closing) at += 1;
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
    else if (character === "<") return null;
    else if (character === ">" && depth === 0) {
      const selfClosing = !closing && (text.slice(nameStart, at).trimEnd().endsWith("/") || voidElements.has(name.toLowerCase()));
      return { name, start: index, end: at + 1, closing, selfClosing };
    }
  }
  return null;
}

/** Where a stretch that is no tag ends, for "<!--", "<![CDATA[", "<?" and other "<!"; -1 for anything else. */
function skipNonTag(text: string, at: number, limit: number): number {
  const skipTo = (marker: string, from: number): number => {
    const end = text.indexOf(marker, from);
    return end === -1 ? limit : end + marker.length;
  };
  if (text.startsWith("<!--", at)) return skipTo("-->", at + 4);
  if (text.startsWith("<![CDATA[", at)) return skipTo("]]>", at + 9);
  if (text.startsWith("<?", at)) return skipTo("?>", at + 2);
  if (text.startsWith("<!", at)) return skipTo(">", at + 2);
  return -1;
}

const closingNameEnd = /[\s>]/u;

/** The closing tag of a raw-text element (any letter case) after `from`, or null. */
function findRawTextClose(text: string, name: string, from: number, limit: number): TagToken | null {
  const lowerName = name.toLowerCase();
  for (let at = text.indexOf("</", from); at !== -1 && at < limit; at = text.indexOf("</", at + 2)) {
    const after = at + 2 + name.length;
    if (text.slice(at + 2, after).toLowerCase() !== lowerName) continue;
    if (after < text.length && !closingNameEnd.test(text[after])) continue;
    const tag = parseTagAt(text, at);
    if (tag && tag.closing && tag.name.toLowerCase() === lowerName) return tag;
  }
  return null;
}

/** Calls the visitor with each tag starting in [from, to) in text order; an answer of false stops. */
export function walkTags(text: string, from: number, to: number, visitor: (tag: TagToken) => boolean | void): void {
  const limit = Math.min(text.length, to);
  let at = Math.max(0, from);
  while (at < limit) {
    const open = text.indexOf("<", at);
    if (open === -1 || open >= limit) return;
    const skipped = skipNonTag(text, open, limit);
    if (skipped !== -1) {
      at = skipped;
      continue;
    }
    const tag = parseTagAt(text, open);
    if (!tag) {
      at = open + 1;
      continue;
    }
    if (visitor(tag) === false) return;
    at = tag.end;
    if (tag.closing || tag.selfClosing || !rawTextElements.has(tag.name.toLowerCase())) continue;
    const close = findRawTextClose(text, tag.name, tag.end, limit);
    // An element that is never closed hides everything after it.
    if (!close || visitor(close) === false) return;
    at = close.end;
  }
}

function tagDistance(tag: TagToken, caret: number): number {
  if (caret >= tag.start && caret <= tag.end) return 0;
  return Math.min(Math.abs(tag.start - caret), Math.abs(tag.end - caret));
}

/** The tag touching the caret's line that lies nearest to the caret (text order on ties), or null. */
export function findTagAtCaret(text: string, caret: number): TagToken | null {
  const at = clamp(caret, 0, text.length);
  const line = getLineRangeAt(text, at);
  if (!text.slice(line.start, line.end).includes("<")) return null;
  let best: TagToken | null = null;
  let bestDistance = Infinity;
  walkTags(text, 0, line.end, (tag) => {
    if (tag.start >= line.end || tag.end <= line.start) return true;
    const distance = tagDistance(tag, at);
    if (distance < bestDistance) {
      best = tag;
      bestDistance = distance;
    }
    return true;
  });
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
