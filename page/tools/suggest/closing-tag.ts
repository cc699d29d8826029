// The innermost element still open before a point of a markup text, and the
// closing tag that ends it.

export type OpenTag = { name: string; offset: number };

const voidElements: ReadonlySet<string> = new Set([
  "area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source", "track", "wbr",
]);

const PHP_BLOCK = /<\?(?:php|=)?[\s\S]*?\?>/gi;
const COMMENT = /<!--[\s\S]*?-->/g;
const TAG = /<\/?\s*([A-Za-z][\w:-]*)([^<>]*)>/g;

const blank = (match: string): string => " ".repeat(match.length);

/** The last tag still open in the text, PHP blocks and comments left out; void and self-closing tags never count. */
export function findOpenTag(text: string): OpenTag | null {
  const source = text.replace(PHP_BLOCK, blank).replace(COMMENT, blank);
  const open: OpenTag[] = [];
  for (const match of source.matchAll(TAG)) {
    const name = match[1]!;
    if (match[0].startsWith("</")) {
      const lower = name.toLowerCase();
      let index = open.length - 1;
      while (index >= 0 && open[index]!.name.toLowerCase() !== lower) index -= 1;
      if (index >= 0) open.length = index;
      continue;
    }
    const attributes = match[2]!;
    if (/\/\s*>$/.test(match[0]) || voidElements.has(name.toLowerCase()) || /\s\/\s*$/.test(attributes)) continue;
    open.push({ name, offset: match.index });
  }
  return open.at(-1) ?? null;
}

/** Leading blanks and tabs of the line holding `offset`. */
function lineIndent(text: string, offset: number): { lineStart: number; indent: string } {
  const lineStart = text.lastIndexOf("\n", offset - 1) + 1;
  let end = lineStart;
  while (end < text.length && (text[end] === " " || text[end] === "\t")) end += 1;
  return { lineStart, indent: text.slice(lineStart, end) };
}

/**
 * The closing tag at `offset` (the "<" of a typed "</"): put there, or on a
 * line that holds only blanks before it, re-indented to the opening tag's
 * line from the start of the line.
 */
export function buildClosingTag(text: string, offset: number, tag: OpenTag): { text: string; replaceStart: number } {
  const closing = `</${tag.name}>`;
  const current = lineIndent(text, offset);
  if (current.lineStart + current.indent.length < offset) return { text: closing, replaceStart: offset };
  return { text: lineIndent(text, tag.offset).indent + closing, replaceStart: current.lineStart };
}
