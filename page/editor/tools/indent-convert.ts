// Converting leading indentation between tabs and spaces. The width is the
// panel's own and independent of the indent unit of the Tab key.
import { clamp } from "../text";
import { rewriteBlock, splitIndentation, takeLineBlock, type LineBlockEdit } from "./line-block";

export type IndentStyle = "tabs" | "spaces";

/** The panel's width; anything that is not a positive number counts as 4. */
export function parseIndentWidth(value: string | number | null | undefined): number {
  const width = Math.floor(Number(value));
  return Number.isFinite(width) && width > 0 ? width : 4;
}

/** Columns the indentation reaches: a tab goes to the next multiple of width, a space adds one. */
export function measureIndentColumns(indentation: string, width: number): number {
  let columns = 0;
  for (const character of indentation) {
    if (character === "\t") columns += width - (columns % width);
    else columns += 1;
  }
  return columns;
}

export function buildIndent(columns: number, width: number, style: IndentStyle): string {
  if (style === "spaces") return " ".repeat(columns);
  return "\t".repeat(Math.floor(columns / width)) + " ".repeat(columns % width);
}

/** Every line's indentation rebuilt in the style; lines of only spaces and tabs too. */
export function convertIndentation(text: string, width: number, style: IndentStyle): string {
  return text
    .split("\n")
    .map((line) => {
      const { indentation, body } = splitIndentation(line);
      if (indentation === "") return line;
      return buildIndent(measureIndentColumns(indentation, width), width, style) + body;
    })
    .join("\n");
}

/**
 * The conversion of the selection's line block, or of the whole document
 * without a selection; null when nothing changes. With a selection the
 * rewritten block is selected; without one the caret keeps its offset,
 * pulled back to the end of the new text.
 */
export function computeConvertIndentation(
  text: string,
  selectionStart: number,
  selectionEnd: number,
  width: number,
  style: IndentStyle,
): LineBlockEdit | null {
  if (selectionStart !== selectionEnd) {
    const block = takeLineBlock(text, selectionStart, selectionEnd);
    const converted = convertIndentation(block.lines.join("\n"), width, style);
    return converted === text.slice(block.start, block.end) ? null : rewriteBlock(block, converted.split("\n"));
  }
  const converted = convertIndentation(text, width, style);
  if (converted === text) return null;
  const caret = clamp(selectionStart, 0, converted.length);
  return { start: 0, end: text.length, text: converted, selectionStart: caret, selectionEnd: caret };
}
