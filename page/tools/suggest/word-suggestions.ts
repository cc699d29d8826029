// The suggestion items for a caret: the closing tag after "</" in markup
// files, else keywords of the file's language, then words of the document
// that start with the word being typed.
import type { TextReader } from "../../editor";
import { buildClosingTag, findOpenTag } from "./closing-tag";

export type SuggestionKind = "tag" | "keyword" | "word";

export type SuggestionItem = { label: string; insertText: string; replaceStart: number; replaceEnd: number; kind: SuggestionKind };

const cssKeywords = [
  "align-items", "background", "background-color", "border", "border-radius", "bottom", "box-shadow", "color", "cursor",
  "display", "flex", "font-family", "font-size", "font-weight", "gap", "grid", "height", "justify-content", "left",
  "line-height", "margin", "max-height", "max-width", "min-height", "min-width", "opacity", "overflow", "padding",
  "position", "right", "text-align", "top", "transform", "transition", "width", "z-index",
];
const htmlKeywords = [
  "article", "button", "canvas", "class", "div", "footer", "form", "header", "href", "input", "label", "main", "script",
  "section", "span", "src", "style",
];
const scriptKeywords = [
  "await", "const", "document", "export", "function", "import", "let", "querySelector", "return", "setTimeout", "window",
];

const extensionsOf = (list: string): Set<string> => new Set(list.split(" "));
const CSS_FILES = extensionsOf("css scss sass less styl");
const HTML_FILES = extensionsOf("html htm php phtml vue svelte astro xml svg");
const SCRIPT_FILES = extensionsOf("js mjs cjs jsx ts mts cts tsx");
const MARKUP_FILES = extensionsOf("html htm php phtml vue svelte astro xml svg jsx tsx");

function getKeywordList(extension: string | null): readonly string[] {
  if (extension === null) return [];
  if (CSS_FILES.has(extension)) return cssKeywords;
  if (HTML_FILES.has(extension)) return htmlKeywords;
  if (SCRIPT_FILES.has(extension)) return scriptKeywords;
  return [];
}

export function isMarkupExtension(extension: string | null): boolean {
  return extension !== null && MARKUP_FILES.has(extension);
}

const isWordCode = (code: number): boolean =>
  (code >= 48 && code <= 57) || (code >= 65 && code <= 90) || (code >= 97 && code <= 122) || code === 95;
const isLetterCode = (code: number): boolean => (code >= 65 && code <= 90) || (code >= 97 && code <= 122) || code === 95;
const HYPHEN = 45;

/**
 * The word being typed before the caret: what "[A-Za-z_][\w-]{1,}$" finds in
 * the text before it, read backwards from the caret (so only the word is
 * read); none when the caret is inside a word.
 */
export function getWordPrefix(text: TextReader, caret: number): { prefix: string; start: number } | null {
  if (caret < text.length) {
    const next = text.charCodeAt(caret);
    if (isWordCode(next) || next === HYPHEN) return null;
  }
  let start = caret;
  while (start > 0) {
    const code = text.charCodeAt(start - 1);
    if (!isWordCode(code) && code !== HYPHEN) break;
    start -= 1;
  }
  // The match starts at the first letter or "_" of the run that leaves at least one character after it.
  while (start < caret - 1 && !isLetterCode(text.charCodeAt(start))) start += 1;
  if (caret - start < 2 || !isLetterCode(text.charCodeAt(start))) return null;
  return { prefix: text.slice(start, caret), start };
}

const WINDOW = 40000;
const DOCUMENT_WORD = /[A-Za-z_][\w-]{2,}/g;

/** Up to 40 distinct words of 3 to 64 characters around the caret that start with the prefix (ignoring case). */
export function collectDocumentWords(text: TextReader, prefix: string, caret: number): string[] {
  const from = text.length > WINDOW ? Math.min(Math.max(caret - WINDOW / 2, 0), text.length - WINDOW) : 0;
  const source = text.slice(from, from + WINDOW);
  const lowerPrefix = prefix.toLowerCase();
  const words = new Set<string>();
  for (const [word] of source.matchAll(DOCUMENT_WORD)) {
    if (word.length > 64) continue;
    const lower = word.toLowerCase();
    if (lower === lowerPrefix || !lower.startsWith(lowerPrefix)) continue;
    words.add(word);
    if (words.size >= 40) break;
  }
  return [...words];
}

/**
 * The items for a collapsed caret in a file of this extension (the mode and
 * caret checks are the caller's). Words are read around the caret alone; a
 * closing tag reads the text whole.
 */
export function suggestionItemsAt(text: TextReader, caret: number, extension: string | null): SuggestionItem[] {
  if (isMarkupExtension(extension) && caret >= 2 && text.slice(caret - 2, caret) === "</") {
    const tag = findOpenTag(text.slice(0, caret - 2));
    if (!tag) return [];
    const closing = buildClosingTag(text.slice(0, text.length), caret - 2, tag);
    return [{ label: `</${tag.name}>`, insertText: closing.text, replaceStart: closing.replaceStart, replaceEnd: caret, kind: "tag" }];
  }
  const found = getWordPrefix(text, caret);
  if (!found) return [];
  const { prefix, start } = found;
  const lowerPrefix = prefix.toLowerCase();
  const item = (word: string, kind: SuggestionKind): SuggestionItem => ({ label: word, insertText: word, replaceStart: start, replaceEnd: caret, kind });
  const keywords = getKeywordList(extension)
    .filter((word) => {
      const lower = word.toLowerCase();
      return lower.startsWith(lowerPrefix) && lower !== lowerPrefix;
    })
    .slice(0, 10);
  const keywordSet = new Set(keywords.map((word) => word.toLowerCase()));
  const words = collectDocumentWords(text, prefix, caret)
    .filter((word) => !keywordSet.has(word.toLowerCase()))
    .slice(0, 8);
  return [...keywords.map((word) => item(word, "keyword")), ...words.map((word) => item(word, "word"))].slice(0, 12);
}
