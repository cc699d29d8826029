// The whole theme sheet of the last start, kept in local storage with what it
// was made from: the addresses of the page's stylesheets (each carries a
// digest of its content) and the theme's variables. A start with the same
// sheets and theme writes it as it is instead of reading every rule.
import { readStoredText, writeStoredText } from "../../ui";

export const storedSheetKey = "editor.themeRulesSheet";

export interface StoredSheet {
  sheets: string[];
  theme: Array<[string, string]>;
  /** Every variable the sheet declares, as written: what the next change compares with. */
  values: Array<[string, string]>;
  text: string;
}

/** The sheets' addresses; null when one has none (a sheet written in the page). */
function sheetAddresses(sheets: readonly CSSStyleSheet[]): string[] | null {
  const addresses = sheets.map((sheet) => sheet.href ?? "");
  return addresses.every((address) => address !== "") ? addresses : null;
}

function sameList<T>(a: readonly T[], b: readonly T[], same: (x: T, y: T) => boolean): boolean {
  return a.length === b.length && a.every((item, index) => same(item, b[index]!));
}

const sameEntry = (a: readonly [string, string], b: readonly [string, string]): boolean => a[0] === b[0] && a[1] === b[1];

function isEntryList(value: unknown): value is Array<[string, string]> {
  return Array.isArray(value) && value.every((entry) => Array.isArray(entry) && entry.length === 2 && entry.every((part) => typeof part === "string"));
}

function readStoredSheet(): StoredSheet | null {
  const text = readStoredText(storedSheetKey);
  if (text === null) return null;
  try {
    const stored = JSON.parse(text) as Partial<StoredSheet> | null;
    if (!stored || typeof stored.text !== "string" || !Array.isArray(stored.sheets)) return null;
    if (!stored.sheets.every((address) => typeof address === "string")) return null;
    if (!isEntryList(stored.theme) || !isEntryList(stored.values)) return null;
    return stored as StoredSheet;
  } catch {
    return null;
  }
}

/** The stored sheet when it was made for these stylesheets and this theme. */
export function storedSheetFor(
  sheets: readonly CSSStyleSheet[],
  themeVariables: ReadonlyArray<readonly [string, string]>,
): StoredSheet | null {
  const addresses = sheetAddresses(sheets);
  if (!addresses) return null;
  const stored = readStoredSheet();
  if (!stored || !sameList(stored.sheets, addresses, (a, b) => a === b)) return null;
  return sameList(stored.theme, themeVariables, sameEntry) ? stored : null;
}

/** Keeps the whole sheet for the next start; stylesheets without an address keep nothing. */
export function storeSheet(
  sheets: readonly CSSStyleSheet[],
  themeVariables: ReadonlyArray<readonly [string, string]>,
  values: ReadonlyMap<string, string>,
  text: string,
): void {
  const addresses = sheetAddresses(sheets);
  if (!addresses) return;
  const stored: StoredSheet = { sheets: addresses, theme: themeVariables.map(([name, value]) => [name, value]), values: [...values], text };
  writeStoredText(storedSheetKey, JSON.stringify(stored));
}
