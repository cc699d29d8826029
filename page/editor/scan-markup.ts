// Scanners for the mixtures of web files: HTML comments, script and style
// elements, PHP blocks between markup, and the front matter of component files.
import { appendAll, type TextRange } from "./text";
import { getCommentSyntax, type CommentSyntax } from "./scan-syntax";
import { isEscapedAt, mergeRanges, scanComments } from "./scan-comments";

export interface FrontMatter {
  start: number;
  end: number;
  contentStart: number;
  contentEnd: number;
}

export interface PhpTemplateScan {
  /** PHP block ranges in text order, from "<" to just after "?>" (or the text end). */
  code: TextRange[];
  /** Comment ranges, not merged. */
  comments: TextRange[];
}

function endAfter(text: string, token: string, from: number, limit: number): number {
  const at = text.indexOf(token, from);
  return at === -1 || at + token.length > limit ? limit : at + token.length;
}

/** Tracks whether a walk over markup is inside a tag and inside a quoted attribute value. */
class TagState {
  inTag = false;
  private quote: string | null = null;

  /** Feeds one character outside comments; "<" enters a tag, ">" outside quotes leaves it. */
  step(text: string, p: number): void {
    const ch = text[p];
    if (!this.inTag) {
      if (ch === "<") this.inTag = true;
    } else if (this.quote !== null) {
      if (ch === this.quote && !isEscapedAt(text, p)) this.quote = null;
    } else if (ch === '"' || ch === "'") {
      this.quote = ch;
    } else if (ch === ">") {
      this.inTag = false;
    }
  }
}

/** "<!--" … "-->" outside tags; "<!--" inside a tag is not a comment. */
export function scanHtmlComments(text: string, from: number, to: number): TextRange[] {
  const comments: TextRange[] = [];
  const limit = Math.min(text.length, to);
  const tag = new TagState();
  let p = Math.max(0, from);
  while (p < limit) {
    if (!tag.inTag && text.startsWith("<!--", p)) {
      const end = endAfter(text, "-->", p + 4, limit);
      comments.push({ start: p, end });
      p = end;
      continue;
    }
    tag.step(text, p);
    p += 1;
  }
  return comments;
}

const embeddedOpenTag = /<\s*(script|style)\b[^>]*>/giy;
const styleLineCommentLang = /\blang\s*=\s*(?:"(?:less|sass|scss|styl|stylus)"|'(?:less|sass|scss|styl|stylus)'|(?:less|sass|scss|styl|stylus)(?=[\s/>]))/i;
const closingTags: Readonly<Record<"script" | "style", RegExp>> = {
  script: /<\s*\/\s*script\s*>/gi,
  style: /<\s*\/\s*style\s*>/gi,
};

const scriptSyntax: CommentSyntax = getCommentSyntax("javascript");
const styleSyntax: CommentSyntax = getCommentSyntax("css");
const preprocessedStyleSyntax: CommentSyntax = { line: ["//"], block: styleSyntax.block, javascript: false };

function findNextOpenTag(text: string, from: number, to: number): RegExpExecArray | null {
  for (let at = text.indexOf("<", from); at !== -1 && at < to; at = text.indexOf("<", at + 1)) {
    embeddedOpenTag.lastIndex = at;
    const match = embeddedOpenTag.exec(text);
    if (match) return match;
  }
  return null;
}

/**
 * Comment ranges inside the script and style elements that open between
 * `from` and `to`; each script element's content range goes to `scripts`.
 */
export function scanEmbeddedBlocks(
  text: string,
  from: number,
  to: number,
  regexLiterals: TextRange[],
  scripts: TextRange[],
): TextRange[] {
  const comments: TextRange[] = [];
  const limit = Math.min(text.length, to);
  let searchFrom = Math.max(0, from);
  while (searchFrom < limit) {
    const open = findNextOpenTag(text, searchFrom, limit);
    if (!open) break;
    const name = open[1]!.toLowerCase() as "script" | "style";
    const contentStart = open.index + open[0].length;
    const closing = closingTags[name];
    closing.lastIndex = contentStart;
    const close = closing.exec(text);
    const closed = close !== null && close.index + close[0].length <= limit;
    const contentEnd = closed ? close.index : limit;
    if (contentStart >= limit) break;
    if (name === "script") {
      scripts.push({ start: contentStart, end: contentEnd });
      appendAll(comments, scanComments(text, contentStart, contentEnd, scriptSyntax, regexLiterals));
    } else {
      const syntax = styleLineCommentLang.test(open[0]) ? preprocessedStyleSyntax : styleSyntax;
      appendAll(comments, scanComments(text, contentStart, contentEnd, syntax, regexLiterals));
    }
    if (!closed) break;
    searchFrom = close.index + close[0].length;
  }
  return comments;
}

const phpWordCharacter = /[\p{L}\p{N}_]/u;

/** Length of the PHP opening tag at `p` ("<?=", or "<?php" in any case not followed by a word character), else 0. */
function phpOpenTagLength(text: string, p: number): number {
  if (text.charCodeAt(p) !== 60 || text.charCodeAt(p + 1) !== 63) return 0;
  if (text[p + 2] === "=") return 3;
  if (text.slice(p + 2, p + 5).toLowerCase() !== "php") return 0;
  const next = text[p + 5];
  return next !== undefined && phpWordCharacter.test(next) ? 0 : 5;
}

/** Walks one PHP block from just after its opening tag; returns its end and whether "?>" closed it. */
function scanPhpBlock(text: string, from: number, comments: TextRange[]): { end: number; closed: boolean } {
  const length = text.length;
  let quote: string | null = null;
  let i = from;
  while (i < length) {
    const ch = text[i]!;
    if (quote !== null) {
      if (ch === quote && !isEscapedAt(text, i)) quote = null;
      i += 1;
      continue;
    }
    if ((ch === '"' || ch === "'" || ch === "`") && !isEscapedAt(text, i)) {
      quote = ch;
    } else if (ch === "/" && text[i + 1] === "*") {
      // "?>" inside a block comment does not close the PHP block.
      const end = endAfter(text, "*/", i + 2, length);
      comments.push({ start: i, end });
      i = end;
      continue;
    } else if (ch === "#" || (ch === "/" && text[i + 1] === "/")) {
      const tokenEnd = i + (ch === "#" ? 1 : 2);
      const lineFeed = text.indexOf("\n", tokenEnd);
      const close = text.indexOf("?>", tokenEnd);
      const candidates = [lineFeed, close].filter((at) => at !== -1);
      const end = candidates.length > 0 ? Math.min(...candidates) : length;
      comments.push({ start: i, end });
      i = end;
      continue;
    } else if (ch === "?" && text[i + 1] === ">") {
      return { end: i + 2, closed: true };
    }
    i += 1;
  }
  return { end: length, closed: false };
}

/** Walks a PHP template: HTML comments and tags outside PHP, strings and comments inside its blocks. */
export function scanPhpTemplate(text: string, skip: readonly TextRange[]): PhpTemplateScan {
  const comments = skip.map((range) => ({ start: range.start, end: range.end }));
  const skipSorted = [...skip].sort((a, b) => a.start - b.start);
  const code: TextRange[] = [];
  const tag = new TagState();
  let skipIndex = 0;
  let p = 0;
  while (p < text.length) {
    while (skipIndex < skipSorted.length && skipSorted[skipIndex]!.end <= p) skipIndex += 1;
    const skipped = skipSorted[skipIndex];
    if (skipped && skipped.start <= p) {
      p = skipped.end;
      continue;
    }
    if (!tag.inTag && text.startsWith("<!--", p)) {
      // A PHP opening tag inside an HTML comment opens no block.
      const end = endAfter(text, "-->", p + 4, text.length);
      comments.push({ start: p, end });
      p = end;
      continue;
    }
    const openLength = phpOpenTagLength(text, p);
    if (openLength > 0) {
      const block = scanPhpBlock(text, p + openLength, comments);
      code.push({ start: p, end: block.end });
      if (!block.closed) break;
      p = block.end;
      continue;
    }
    tag.step(text, p);
    p += 1;
  }
  return { code, comments };
}

const phpSyntax: CommentSyntax = getCommentSyntax("php");
const templateMarker = /<\?php(?![\p{L}\p{N}_])|<\?=|<\/?[a-z]|<!--|<!doctype(?![\p{L}\p{N}_])/giu;

function indexInRanges(ranges: readonly TextRange[], offset: number, from: number): { inside: boolean; next: number } {
  let index = from;
  while (index < ranges.length && ranges[index]!.end <= offset) index += 1;
  const range = ranges[index];
  return { inside: range !== undefined && range.start <= offset, next: index };
}

/** True when a template marker stands outside the given PHP comment ranges. */
function hasTemplateMarkup(text: string, phpComments: readonly TextRange[]): boolean {
  const lastTagClose = text.lastIndexOf(">");
  const comments = mergeRanges(phpComments);
  let rangeIndex = 0;
  templateMarker.lastIndex = 0;
  for (let match = templateMarker.exec(text); match; match = templateMarker.exec(text)) {
    const token = match[0];
    const isTag = token[1] !== "?" && token[1] !== "!";
    // A tag needs a ">" somewhere after it, possibly on a later line.
    if (isTag && match.index >= lastTagClose) continue;
    const position = indexInRanges(comments, match.index, rangeIndex);
    rangeIndex = position.next;
    if (!position.inside) return true;
  }
  return false;
}

export interface PhpClassification {
  /** The text has markup outside its PHP comments. */
  template: boolean;
  /** Comment ranges of the text read as PHP code throughout. */
  phpComments: TextRange[];
  /** The template walk; computed only for templates. */
  templateScan: PhpTemplateScan | null;
}

export function classifyPhpText(text: string): PhpClassification {
  const phpComments = scanComments(text, 0, text.length, phpSyntax, []);
  if (!hasTemplateMarkup(text, phpComments)) return { template: false, phpComments, templateScan: null };
  return { template: true, phpComments, templateScan: scanPhpTemplate(text, []) };
}

/** PHP block ranges of a template (possibly none), or null for plain PHP code. */
export function findPhpBlockRanges(text: string): TextRange[] | null {
  const classification = classifyPhpText(text);
  return classification.templateScan ? classification.templateScan.code : null;
}

const frontMatterOpening = /^\uFEFF?---[ \t]*(?:\r?\n|$)/;
const frontMatterClosing = /^---[ \t]*\r?$/gm;

export function findFrontMatter(text: string): FrontMatter | null {
  const opening = frontMatterOpening.exec(text);
  if (!opening) return null;
  const contentStart = opening[0].length;
  if (contentStart < text.length) {
    frontMatterClosing.lastIndex = contentStart;
    const closing = frontMatterClosing.exec(text);
    if (closing) {
      const line = closing[0];
      const end = closing.index + line.length - (line.endsWith("\r") ? 1 : 0);
      return { start: 0, end, contentStart, contentEnd: closing.index };
    }
  }
  return { start: 0, end: text.length, contentStart, contentEnd: text.length };
}

/** Stretches of [0, length) outside the merged `obstacles`. */
export function gapsBetween(length: number, obstacles: readonly TextRange[]): TextRange[] {
  const gaps: TextRange[] = [];
  let from = 0;
  for (const range of mergeRanges(obstacles)) {
    if (range.start > from) gaps.push({ start: from, end: range.start });
    from = Math.max(from, range.end);
  }
  if (from < length) gaps.push({ start: from, end: length });
  return gaps;
}

/** Script content ranges outside PHP blocks and comments; a PHP block or comment inside a script cuts it. */
export function findScriptRanges(text: string): TextRange[] {
  const template = scanPhpTemplate(text, []);
  const scripts: TextRange[] = [];
  for (const gap of gapsBetween(text.length, [...template.code, ...template.comments])) {
    scanEmbeddedBlocks(text, gap.start, gap.end, [], scripts);
  }
  return mergeRanges(scripts);
}
