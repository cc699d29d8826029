// The page's own checks of CSS declarations, line by line: colour codes,
// empty colour functions, calc() without its last value, lengths without a
// unit. Their messages are English in every interface language.
import type { EditorDiagnostic, LineLookup } from "../editor";
import { errorClassName } from "./lsp-diagnostic";

export type CssDeclaration = { property: string; value: string; valueOffset: number };

const declarationPattern = /(^|[;{])(\s*)([_a-zA-Z-][\w-]*)\s*:\s*([^;{}]*)/g;
const hashWord = /#[A-Za-z0-9_-]+/g;
const validColor = /^#(?:[0-9a-fA-F]{3}|[0-9a-fA-F]{4}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$/;
const afterUrl = /url\(\s*$/;
const emptyColorArgument = /\b(?:rgb|rgba|hsl|hsla)\([^)]*(?:,\s*,|,\s*\))/gi;
const calcWithoutValue = /\bcalc\([^)]*[+\-*/]\s*\)/gi;
const bareNumber = /(^|[^#\w.-])(-?\d+(?:\.\d+)?)(?![%\w.-])/g;

const lengthProperties = new Set([
  "margin", "margin-top", "margin-right", "margin-bottom", "margin-left",
  "padding", "padding-top", "padding-right", "padding-bottom", "padding-left",
  "gap", "row-gap", "column-gap", "width", "height", "min-width", "min-height",
  "max-width", "max-height", "top", "right", "bottom", "left", "border-radius",
]);

/** The declarations of one line; a selector with a pseudo-class (`a:hover {`) is none. */
export function findCssDeclarations(line: string): CssDeclaration[] {
  const found: CssDeclaration[] = [];
  for (const match of line.matchAll(declarationPattern)) {
    const value = match[4]!;
    const valueOffset = match.index + match[0].length - value.length;
    if (match.index === 0 && match[1] === "" && /^\s*\{/.test(line.slice(valueOffset + value.length))) continue;
    found.push({ property: match[3]!, value, valueOffset });
  }
  return found;
}

type Mark = { start: number; end: number; message: string };

function declarationMarks({ property, value }: CssDeclaration): Mark[] {
  const marks: Mark[] = [];
  const mark = (start: number, length: number, message: string) => marks.push({ start, end: start + length, message });
  for (const word of value.matchAll(hashWord)) {
    if (afterUrl.test(value.slice(0, word.index)) || validColor.test(word[0])) continue;
    mark(word.index, word[0].length, "Invalid color code.");
  }
  for (const call of value.matchAll(emptyColorArgument)) mark(call.index, call[0].length, "Color function has an empty value.");
  for (const call of value.matchAll(calcWithoutValue)) mark(call.index, call[0].length, "calc() is missing a value.");
  if (lengthProperties.has(property.toLowerCase())) {
    for (const number of value.matchAll(bareNumber)) {
      if (Number(number[2]) === 0) continue;
      mark(number.index + number[1]!.length, number[2]!.length, "Length value needs a unit.");
    }
  }
  return marks;
}

/** The findings of every line of the text, as errors of source "css". */
export function checkCssText(text: string, lines: LineLookup): EditorDiagnostic[] {
  const found: EditorDiagnostic[] = [];
  for (let line = 1; line <= lines.lineCount; line += 1) {
    const lineStart = lines.lineStart(line);
    const content = text.slice(lineStart, lines.lineEnd(line));
    if (!content.includes(":")) continue;
    for (const declaration of findCssDeclarations(content)) {
      for (const mark of declarationMarks(declaration)) {
        const start = lineStart + declaration.valueOffset + mark.start;
        found.push({
          start,
          end: Math.max(start + 1, lineStart + declaration.valueOffset + mark.end),
          className: errorClassName,
          severity: 1,
          message: mark.message,
          source: "css",
        });
      }
    }
  }
  return found;
}
