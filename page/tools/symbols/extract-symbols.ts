// The symbols of a text, found line by line with the rules of its file
// extension: markup, style sheets and SQL have their own rules, Markdown
// headings theirs, and programming languages their line patterns.
import { applyCodeRule, codeRuleFor } from "./code-rules";
import { markupSymbol, sqlSymbol, styleSymbol } from "./markup-style-sql";
import { addSymbol, SYMBOL_LIMIT, type SymbolEntry } from "./symbol-entry";

const MARKUP = new Set(["html", "htm", "xml", "svg", "vue", "svelte", "astro", "php", "phtml"]);
const STYLE = new Set(["css", "scss", "sass", "less", "styl"]);
const HEADING = /^(#{1,6})\s+(.+)/;

function lineSymbols(list: SymbolEntry[], extension: string | null, line: string, number: number): void {
  const trimmed = line.trim();
  if (trimmed === "") return;
  if (extension === "md") {
    const heading = HEADING.exec(line);
    if (heading) addSymbol(list, { name: heading[2]!.trim(), kind: "section", line: number, detail: heading[1] });
    return;
  }
  if (extension !== null && MARKUP.has(extension)) {
    const symbol = markupSymbol(line, trimmed);
    if (symbol) addSymbol(list, { ...symbol, line: number });
  }
  if (extension !== null && STYLE.has(extension)) {
    const symbol = styleSymbol(trimmed);
    if (symbol) addSymbol(list, { ...symbol, line: number });
    return;
  }
  if (extension === "sql") {
    const symbol = sqlSymbol(line);
    if (symbol) addSymbol(list, { ...symbol, line: number });
    return;
  }
  if (trimmed.startsWith("//") || trimmed.startsWith("/*") || trimmed.startsWith("*")) return;
  const found = applyCodeRule(codeRuleFor(extension), line, trimmed);
  if (found) addSymbol(list, { ...found, line: number });
}

/** The first 700 symbols of a text whose file has this extension (lower case, or null). */
export function extractTextSymbols(text: string, extension: string | null): SymbolEntry[] {
  const list: SymbolEntry[] = [];
  let number = 0;
  let start = 0;
  // Lines are read one by one, and the scan ends once the list is full.
  while (start <= text.length && list.length < SYMBOL_LIMIT) {
    const end = text.indexOf("\n", start);
    const stop = end === -1 ? text.length : end;
    number += 1;
    lineSymbols(list, extension, text.slice(start, stop), number);
    start = stop + 1;
  }
  return list.slice(0, SYMBOL_LIMIT);
}
