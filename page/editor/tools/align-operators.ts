// Aligning "=>" or "=" of the selected lines in one column. Columns count
// UTF-16 characters; a tab counts as one.
import { rewriteBlock, takeLineBlock, type LineBlockEdit } from "./line-block";

export type AlignOperator = "=>" | "=";

const quoteCharacters = new Set(['"', "'", "`"]);

/**
 * An "=" that is neither part of "==", "!=", "<=", ">=" nor of "=>". The "="
 * of a compound assignment counts, "<<=" and ">>=" included.
 */
function isLoneEquals(line: string, index: number): boolean {
  if (line[index] !== "=") return false;
  const next = line[index + 1];
  if (next === "=" || next === ">") return false;
  const previous = line[index - 1];
  if (previous === "=" || previous === "!") return false;
  if (previous === "<" || previous === ">") return line[index - 2] === previous;
  return true;
}

/** Index of the operator's "=" outside quoted parts of the line, or -1. */
export function findOperatorOutsideQuotes(line: string, operator: AlignOperator): number {
  let quote: string | null = null;
  for (let index = 0; index < line.length; index += 1) {
    const character = line[index];
    if (quote !== null) {
      if (character === "\\") index += 1;
      else if (character === quote) quote = null;
      continue;
    }
    if (quoteCharacters.has(character)) {
      quote = character;
      continue;
    }
    if (operator === "=>" ? line.startsWith("=>", index) : isLoneEquals(line, index)) return index;
  }
  return -1;
}

// Characters that form a compound assignment with the "=" after them.
const compoundCharacters = new Set(["+", "-", "*", "/", "%", "&", "|", "^", ":", "?", "<", ">", ".", "~", "@"]);

/** How many characters before the "=" belong to its operator ("+=" gives 1, ">>>=" 3). */
function compoundPrefixLength(line: string, equalsAt: number): number {
  let start = equalsAt;
  while (start > 0 && equalsAt - start < 3 && compoundCharacters.has(line[start - 1])) start -= 1;
  return equalsAt - start;
}

interface OperatorPlace {
  /** Index of the operator's "=". */
  at: number;
  /** Start of the whole operator token. */
  start: number;
  /** End of the whole operator token. */
  end: number;
}

function placeOperator(line: string, operator: AlignOperator): OperatorPlace | null {
  const at = findOperatorOutsideQuotes(line, operator);
  if (at === -1) return null;
  if (operator === "=>") return { at, start: at, end: at + 2 };
  return { at, start: at - compoundPrefixLength(line, at), end: at + 1 };
}

/**
 * The lines with their operators aligned: each operator's "=" lands one
 * column past the right-most "=" found, so a second run moves them further.
 * Compound operators stay whole ("a += 1" never becomes "a + = 1").
 */
export function alignOperatorLines(lines: readonly string[]): string[] | null {
  const operator: AlignOperator | null = lines.some((line) => findOperatorOutsideQuotes(line, "=>") !== -1)
    ? "=>"
    : lines.some((line) => findOperatorOutsideQuotes(line, "=") !== -1)
      ? "="
      : null;
  if (operator === null) return null;
  const places = lines.map((line) => placeOperator(line, operator));
  const column = Math.max(...places.map((place) => (place ? place.at : -1)));
  return lines.map((line, index) => {
    const place = places[index];
    if (!place) return line;
    const left = line.slice(0, place.start).trimEnd();
    const right = line.slice(place.end).trimStart();
    const spaces = Math.max(1, column + 1 - (place.at - place.start) - left.length);
    return `${left}${" ".repeat(spaces)}${line.slice(place.start, place.end)} ${right}`;
  });
}

/**
 * Primary+Shift+A over the line block of the selection. Null with an empty
 * selection, without an operator or when the lines are already as aligned.
 */
export function computeAlignOperators(text: string, selectionStart: number, selectionEnd: number): LineBlockEdit | null {
  if (selectionStart === selectionEnd) return null;
  const block = takeLineBlock(text, selectionStart, selectionEnd);
  const aligned = alignOperatorLines(block.lines);
  if (!aligned || aligned.join("\n") === block.lines.join("\n")) return null;
  return rewriteBlock(block, aligned);
}
