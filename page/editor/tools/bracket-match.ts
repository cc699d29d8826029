// The bracket on the caret's line nearest to the caret and its partner. The
// raw text is walked: brackets in strings and comments count like any other.
import { clamp, getLineRangeAt } from "../text";
import { linesOf } from "../model/editor-model";

export const bracketPairs: ReadonlyMap<string, string> = new Map([
  ["{", "}"],
  ["(", ")"],
  ["[", "]"],
]);

export const closingBracketPairs: ReadonlyMap<string, string> = new Map([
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
  for (const index of candidates) {
    const partner = findMatchingBracket(text, index);
    if (partner === null) continue;
    const rows = new Set([linesOf(text).lineAt(index), linesOf(text).lineAt(partner)]);
    return [...rows].sort((a, b) => a - b);
  }
  return [];
}
