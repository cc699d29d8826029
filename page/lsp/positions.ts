// Server positions (0-based line, UTF-16 character) as offsets of the tab's
// text, read from a line-start index instead of walking the text.
import { LineIndex, type LineLookup } from "../editor";

/** The lines of a text, indexed once for all the findings of one answer. */
export function lineLookupOf(text: string): LineLookup {
  return LineIndex.of(text);
}

/**
 * The offset of a position: the line's start plus the character, within the
 * text. The character is not held to its line, so a position past a line's
 * end lands in the next line; a line past the last gives the text's length.
 */
export function lspPositionToOffset(lines: LineLookup, length: number, line: number, character: number): number {
  if (line + 1 > lines.lineCount) return length;
  const offset = lines.lineStart(line + 1) + Math.max(0, character);
  return Math.min(Math.max(offset, 0), length);
}
