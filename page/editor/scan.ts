// Comment scanning of a whole document in its scan language. Pure functions
// of their arguments; the caches live in highlight.ts and scan-cache.ts.
import { appendAll, type TextRange } from "./text";
import { getCommentSyntax } from "./scan-syntax";
import { mergeRanges, scanComments } from "./scan-comments";
import {
  classifyPhpText,
  findFrontMatter,
  gapsBetween,
  scanEmbeddedBlocks,
  scanHtmlComments,
  scanPhpTemplate,
} from "./scan-markup";

export { getCommentSyntax, getCommentTokens, getLineCommentTokens } from "./scan-syntax";
export { isEscapedAt, mergeRanges } from "./scan-comments";
export { findFrontMatter, findPhpBlockRanges, findScriptRanges } from "./scan-markup";

function scanPhp(text: string, regexLiterals: TextRange[]): TextRange[] {
  const classification = classifyPhpText(text);
  // Plain PHP code: its own comments are skipped by the template walk; in a
  // template, PHP comments count only inside its blocks.
  const template = classification.templateScan ?? scanPhpTemplate(text, classification.phpComments);
  const comments = [...template.comments];
  const stretches = template.code.length > 0 ? gapsBetween(text.length, template.code) : [{ start: 0, end: text.length }];
  for (const stretch of stretches) {
    appendAll(comments, scanEmbeddedBlocks(text, stretch.start, stretch.end, regexLiterals, []));
  }
  return comments;
}

function scanMarkupStretch(text: string, from: number, to: number, regexLiterals: TextRange[]): TextRange[] {
  return [...scanHtmlComments(text, from, to), ...scanEmbeddedBlocks(text, from, to, regexLiterals, [])];
}

function scanAstro(text: string, regexLiterals: TextRange[]): TextRange[] {
  const frontMatter = findFrontMatter(text);
  if (!frontMatter) return scanMarkupStretch(text, 0, text.length, regexLiterals);
  const comments = scanComments(
    text,
    frontMatter.contentStart,
    frontMatter.contentEnd,
    getCommentSyntax("typescript"),
    regexLiterals,
  );
  for (const stretch of gapsBetween(text.length, [frontMatter])) {
    appendAll(comments, scanMarkupStretch(text, stretch.start, stretch.end, regexLiterals));
  }
  return comments;
}

function scanXml(text: string, regexLiterals: TextRange[]): TextRange[] {
  return [
    ...scanHtmlComments(text, 0, text.length),
    ...scanPhpTemplate(text, []).comments,
    ...scanEmbeddedBlocks(text, 0, text.length, regexLiterals, []),
  ];
}

function lineEndAt(text: string, offset: number): number {
  const lineFeed = text.indexOf("\n", offset);
  return lineFeed === -1 ? text.length : lineFeed;
}

/**
 * Blocks of whole lines from an opening line to the next closing line, both
 * included; a block never closed runs to the text end. The opening line is
 * tested as a closing line too.
 */
function findLineBlocks(text: string, opening: RegExp, closing: RegExp): TextRange[] {
  const blocks: TextRange[] = [];
  opening.lastIndex = 0;
  for (let open = opening.exec(text); open; open = opening.exec(text)) {
    const start = open.index;
    closing.lastIndex = start;
    const close = closing.exec(text);
    const end = close ? lineEndAt(text, close.index) : text.length;
    blocks.push({ start, end });
    if (end >= text.length) break;
    opening.lastIndex = end;
  }
  return blocks;
}

function findWholeLines(text: string, pattern: RegExp): TextRange[] {
  const lines: TextRange[] = [];
  pattern.lastIndex = 0;
  for (let match = pattern.exec(text); match; match = pattern.exec(text)) {
    const end = lineEndAt(text, match.index);
    lines.push({ start: match.index, end });
    pattern.lastIndex = end + 1;
  }
  return lines;
}

// "After optional white space" never crosses a line break.
const rubyBlockOpen = /^[^\S\n]*=begin\b/gm;
const rubyBlockClose = /^[^\S\n]*=end\b/gm;
const perlBlockOpen = /^=(?:pod|begin|head\d*)\b/gm;
const perlBlockClose = /^=(?:cut|end)\b/gm;
const dosRemark = /^[^\S\n]*@?rem(?=[^\S\n]|$)/gim;
const vbnetRemark = /^[^\S\n]*rem(?=[^\S\n]|$)/gim;

function scanLineOriented(text: string, language: string | null, regexLiterals: TextRange[]): TextRange[] {
  const comments = scanComments(text, 0, text.length, getCommentSyntax(language), regexLiterals);
  switch (language) {
    case "ruby":
      appendAll(comments, findLineBlocks(text, rubyBlockOpen, rubyBlockClose));
      break;
    case "perl":
      appendAll(comments, findLineBlocks(text, perlBlockOpen, perlBlockClose));
      break;
    case "dos":
      appendAll(comments, findWholeLines(text, dosRemark));
      break;
    case "vbnet":
      appendAll(comments, findWholeLines(text, vbnetRemark));
      break;
  }
  return comments;
}

/** Merged comment ranges of the whole text; regular-expression literals it skips go to `regexLiterals`. */
export function scanCommentRanges(
  text: string,
  language: string | null | undefined,
  regexLiterals: TextRange[] = [],
): TextRange[] {
  if (text.length === 0) return [];
  switch (language) {
    case "php":
      return mergeRanges(scanPhp(text, regexLiterals));
    case "astro":
      return mergeRanges(scanAstro(text, regexLiterals));
    case "xml":
      return mergeRanges(scanXml(text, regexLiterals));
    default:
      return mergeRanges(scanLineOriented(text, language ?? null, regexLiterals));
  }
}

export function findRegexLiteralRanges(text: string, language: string | null | undefined): TextRange[] {
  const regexLiterals: TextRange[] = [];
  scanCommentRanges(text, language, regexLiterals);
  return mergeRanges(regexLiterals);
}
