// One landmark of a file (a function, class, selector, heading...) and the
// rule that adds it to a list.

export type SymbolKind = "function" | "method" | "class" | "type" | "constant" | "variable" | "selector" | "tag" | "section" | "module";

export type SymbolEntry = { name: string; kind: SymbolKind; line: number; detail?: string };

/** At most this many symbols are kept, in line order. */
export const SYMBOL_LIMIT = 700;

/** Appends the symbol with its name trimmed, unless the name is empty or the same line, kind and name are listed. */
export function addSymbol(list: SymbolEntry[], symbol: SymbolEntry): void {
  const name = symbol.name.trim();
  if (name === "") return;
  if (list.some((entry) => entry.line === symbol.line && entry.kind === symbol.kind && entry.name === name)) return;
  list.push({ ...symbol, name });
}
