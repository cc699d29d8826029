// The one range of a text that an edit (or many) replaced, found by the
// common start and end of the text before and after. Pure.
import { toWellFormedText } from "./text-format";

/**
 * `start` and `end` are offsets in the text before, in UTF-16 code units.
 * `staged` names the parts a long replacing text was sent in ahead of the
 * range, which then carries no text.
 */
export type TextRange = { start: number; end: number; text: string; staged?: string };

function isHighSurrogate(code: number): boolean {
  return code >= 0xd800 && code <= 0xdbff;
}

function isLowSurrogate(code: number): boolean {
  return code >= 0xdc00 && code <= 0xdfff;
}

// Long stretches are compared a chunk at a time by the engine's own string
// comparison (many times faster than a loop over the characters); a chunk
// grows while the texts agree and shrinks around the first difference.
const FIRST_CHUNK = 256;
const LAST_CHUNK = 16;

function commonPrefixLength(a: string, b: string, limit: number): number {
  let length = 0;
  for (let chunk = FIRST_CHUNK; chunk >= LAST_CHUNK && length < limit; ) {
    const end = Math.min(limit, length + chunk);
    if (a.slice(length, end) === b.slice(length, end)) {
      length = end;
      chunk *= 2;
    } else {
      chunk = Math.floor(chunk / 4);
    }
  }
  while (length < limit && a.charCodeAt(length) === b.charCodeAt(length)) length += 1;
  return length;
}

function commonSuffixLength(a: string, b: string, limit: number): number {
  let length = 0;
  for (let chunk = FIRST_CHUNK; chunk >= LAST_CHUNK && length < limit; ) {
    const end = Math.min(limit, length + chunk);
    if (a.slice(a.length - end, a.length - length) === b.slice(b.length - end, b.length - length)) {
      length = end;
      chunk *= 2;
    } else {
      chunk = Math.floor(chunk / 4);
    }
  }
  const lastA = a.length - 1;
  const lastB = b.length - 1;
  while (length < limit && a.charCodeAt(lastA - length) === b.charCodeAt(lastB - length)) length += 1;
  return length;
}

/**
 * The range of `before` that `after` replaced, with the replacing text made
 * well formed (as everything sent to the native side is); null when the two
 * are equal. Neither end falls between the halves of a surrogate pair in
 * either text, so the range applies as well to the well-formed texts.
 */
export function findReplacedRange(before: string, after: string): TextRange | null {
  // Texts of two lengths differ without a look at either.
  if (before.length === after.length && before === after) return null;
  const limit = Math.min(before.length, after.length);
  let prefix = commonPrefixLength(before, after, limit);
  if (prefix > 0 && isHighSurrogate(before.charCodeAt(prefix - 1))) prefix -= 1;
  let suffix = commonSuffixLength(before, after, limit - prefix);
  if (suffix > 0 && isLowSurrogate(before.charCodeAt(before.length - suffix))) suffix -= 1;
  return {
    start: prefix,
    end: before.length - suffix,
    text: toWellFormedText(after.slice(prefix, after.length - suffix)),
  };
}

/**
 * The range of a text `beforeLength` long that `after` replaced, when the
 * two agree in their first `prefix` and last `suffix` code units (at least):
 * as `findReplacedRange` answers it, but reading `after` within that span
 * alone (a document's buffer, never joined whole) and the text before not at
 * all. It may be wider than the least range, never narrower.
 */
export function spanReplacedRange(
  beforeLength: number,
  after: { readonly length: number; slice(start: number, end: number): string; charCodeAt(offset: number): number },
  span: { prefix: number; suffix: number },
): TextRange | null {
  let prefix = Math.max(0, Math.min(span.prefix, beforeLength, after.length));
  let suffix = Math.max(0, Math.min(span.suffix, beforeLength - prefix, after.length - prefix));
  // Both ends lie in text the two share: what stands there is the same in both.
  if (prefix > 0 && isHighSurrogate(after.charCodeAt(prefix - 1))) prefix -= 1;
  if (suffix > 0 && isLowSurrogate(after.charCodeAt(after.length - suffix))) suffix -= 1;
  const end = beforeLength - suffix;
  const text = after.slice(prefix, after.length - suffix);
  if (prefix === end && text === "") return null;
  return { start: prefix, end, text: toWellFormedText(text) };
}

/**
 * `text` cut into parts of at most `size` units (`size` at least 2), none
 * ending between the halves of a surrogate pair.
 */
export function textParts(text: string, size: number): string[] {
  const parts: string[] = [];
  for (let start = 0; start < text.length; ) {
    let end = Math.min(text.length, start + size);
    if (end < text.length && isHighSurrogate(text.charCodeAt(end - 1)) && isLowSurrogate(text.charCodeAt(end))) end -= 1;
    parts.push(text.slice(start, end));
    start = end;
  }
  return parts;
}
