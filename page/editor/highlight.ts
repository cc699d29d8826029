// Per-line syntax highlighting. highlight.js never sees more than one line;
// what a line needs of the rest of the document (inside a script element,
// inside a PHP block) comes from whole-text scans cached here by text.
import { highlighter } from "./grammars";
import type { TextRange } from "./text";
import { escapeHtml, parseMarkup, removeLeadingText, serializeChildren } from "./line-markup";
import { findPhpBlockRanges, findScriptRanges } from "./scan";

/** The document a line belongs to: the active tab's highlight language and whole text. */
export interface HighlightSource {
  /** A grammar registered in highlight.js (see `getHighlightLanguage`), or null. */
  language: string | null;
  /** The whole text of the active tab; null when there is no tab (the line stands for itself). */
  text: string | null;
}

interface TextKeyedCache<T> {
  text: string | null;
  value: T;
}

const scriptRangeCache: TextKeyedCache<TextRange[]> = { text: null, value: [] };
const phpBlockCache: TextKeyedCache<TextRange[] | null> = { text: null, value: null };

function scriptRangesFor(text: string): TextRange[] {
  if (scriptRangeCache.text !== text) {
    scriptRangeCache.value = findScriptRanges(text);
    scriptRangeCache.text = text;
  }
  return scriptRangeCache.value;
}

function phpBlocksFor(text: string): TextRange[] | null {
  if (phpBlockCache.text !== text) {
    phpBlockCache.value = findPhpBlockRanges(text);
    phpBlockCache.text = text;
  }
  return phpBlockCache.value;
}

/** Empties both caches (the active tab was closed). */
export function clearHighlightCaches(): void {
  scriptRangeCache.text = null;
  scriptRangeCache.value = [];
  phpBlockCache.text = null;
  phpBlockCache.value = null;
}

function highlightWith(code: string, language: string): string {
  return highlighter().highlight(code, { language, ignoreIllegals: true }).value;
}

function containsSpan(ranges: readonly TextRange[], start: number, end: number): boolean {
  // Ranges are merged and sorted; bisect for the last one starting at or before `start`.
  let low = 0;
  let high = ranges.length - 1;
  let candidate = -1;
  while (low <= high) {
    const mid = (low + high) >> 1;
    if (ranges[mid]!.start <= start) {
      candidate = mid;
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  return candidate !== -1 && end <= ranges[candidate]!.end;
}

const phpPrefix = "<?php ";

/** A line inside a PHP block of a template: coloured as PHP code by borrowing the opening tag, which is cut off again. */
function highlightInsidePhpBlock(line: string): string {
  const root = parseMarkup(highlightWith(phpPrefix + line, "php-template"));
  removeLeadingText(root, phpPrefix.length);
  return serializeChildren(root);
}

/**
 * Characters of a Markdown line given to highlight.js; the rest is drawn
 * plain. Its link rules search on from every "[" to the line's end for each
 * "](" they meet, so a hostile line costs the cube of its length (4,000
 * characters of "[a](" took half a second a draw, a frame at 1,000).
 */
export const markdownHighlightLimit = 1000;

function highlightUnsafe(line: string, lineStart: number, source: HighlightSource): string {
  const language = source.language;
  if (language === null) return escapeHtml(line);
  if (language === "markdown" && line.length > markdownHighlightLimit) {
    // Never inside a surrogate pair.
    const code = line.charCodeAt(markdownHighlightLimit - 1);
    const cut = code >= 0xd800 && code <= 0xdbff ? markdownHighlightLimit - 1 : markdownHighlightLimit;
    return highlightWith(line.slice(0, cut), language) + escapeHtml(line.slice(cut));
  }
  const text = source.text ?? line;
  const lineEnd = lineStart + line.length;
  if (language === "php" || language === "xml") {
    // Style element content stays in the file's language.
    if (containsSpan(scriptRangesFor(text), lineStart, lineEnd)) return highlightWith(line, "javascript");
  }
  if (language === "php") {
    const blocks = phpBlocksFor(text);
    if (blocks !== null) {
      const insideBlock = blocks.some((block) => block.start < lineStart && lineStart < block.end);
      return insideBlock ? highlightInsidePhpBlock(line) : highlightWith(line, "php-template");
    }
  }
  return highlightWith(line, language);
}

/** HTML of one line (without its line break) whose text content is exactly the line. */
export function highlightLineText(line: string, lineStart: number, source: HighlightSource): string {
  if (line.length === 0) return "";
  try {
    return highlightUnsafe(line, lineStart, source);
  } catch (error) {
    console.warn("Failed to syntax highlight text.", error);
    return escapeHtml(line);
  }
}

/**
 * Colours of the highlight.js classes inside the drawn layers, in cascade
 * order (later rules of equal specificity win): any other class takes the
 * plain text colour, the function title the keyword colour, a title inside a
 * class the function colour.
 */
const syntaxColorRules: ReadonlyArray<{ selectors: readonly string[]; color: string }> = [
  { selectors: ['[class*="hljs-"]'], color: "var(--editor-text-color)" },
  { selectors: [".hljs-title", ".hljs-function"], color: "var(--syntax-function)" },
  {
    selectors: [".hljs-keyword", ".hljs-selector-tag", ".hljs-literal", ".hljs-doctag", ".hljs-built_in", ".hljs-title.function_"],
    color: "var(--syntax-keyword)",
  },
  { selectors: [".hljs-class .hljs-title"], color: "var(--syntax-function)" },
  { selectors: [".hljs-name", ".hljs-tag", ".hljs-section", ".hljs-deletion"], color: "var(--syntax-tag)" },
  {
    selectors: [".hljs-attr", ".hljs-attribute", ".hljs-variable", ".hljs-template-variable"],
    color: "var(--syntax-attribute)",
  },
  {
    selectors: [".hljs-string", ".hljs-regexp", ".hljs-symbol", ".hljs-bullet", ".hljs-addition"],
    color: "var(--syntax-string)",
  },
  { selectors: [".hljs-number", ".hljs-selector-id", ".hljs-selector-class"], color: "var(--syntax-number)" },
  { selectors: [".hljs-comment", ".hljs-quote"], color: "var(--syntax-comment)" },
  { selectors: [".hljs-meta", ".hljs-operator", ".hljs-punctuation", ".hljs-subst"], color: "var(--syntax-meta)" },
  { selectors: [".hljs-emphasis", ".hljs-strong"], color: "inherit" },
];

/**
 * Stylesheet text for the drawn layers: the token colours, our comment and
 * PHP-tag marks over any token colour (the comment colour wins where they
 * meet), and the font rules that keep drawn glyphs aligned with the text area.
 */
export function buildSyntaxLayerCss(layerSelectors: readonly string[]): string {
  const within = (selectors: readonly string[]) =>
    layerSelectors.flatMap((layer) => selectors.map((selector) => `${layer} ${selector}`)).join(", ");
  const rules = syntaxColorRules.map((rule) => `${within(rule.selectors)} { color: ${rule.color}; }`);
  rules.push(`${within([".embedded-php-tag", ".embedded-php-tag *"])} { color: var(--editor-text-color) !important; }`);
  rules.push(`${within([".multiline-comment", ".multiline-comment *"])} { color: var(--syntax-comment) !important; }`);
  rules.push(
    `${within(["*"])} { font-weight: inherit; line-height: inherit; letter-spacing: inherit; font-style: normal; font-kerning: none; font-variant-ligatures: none; }`,
  );
  return rules.join("\n");
}
