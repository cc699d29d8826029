// The theme variables on the page (see theme-rules.ts): registered as not
// inherited, and declared by twin rules after the page's own stylesheets.
// WebKit restyles only the elements a newly added stylesheet matches, but
// every element when one is removed or rewritten, so a change adds a small
// sheet with the twins of the rules that read a changed variable; after
// `maximumAddedSheets` of them, or for a change of most variables, they are
// all written again as one.
//
// At start, reading every rule of the page would take tens of milliseconds
// before the first frame. The start's write takes the whole sheet of the last
// start from local storage when it was made for the same stylesheets and
// theme (its rules are read at the next change); otherwise it writes and
// registers nothing, so the variables reach every element from the root as
// plain inherited ones, and after the first frame the rules are read in
// slices and written.
import { readPageRules, readPageRulesInSlices, type PageRules, type RuleReading } from "./theme-page-rules";
import { changedVariables, themeOverrideRules, themeValueMap } from "./theme-rules";
import { storedSheetFor, storeSheet } from "./theme-sheet-store";

const sheetMarker = "data-theme-rules";
export const maximumAddedSheets = 32;
/** The longest a task of the start's rule reading runs. */
const startSliceMs = 8;

type Variables = ReadonlyArray<readonly [string, string]>;

const state: {
  page: PageRules | null;
  /** Written from the stored sheet: the stylesheets whose rules are not read yet. */
  unreadSheets: CSSStyleSheet[] | null;
  /** The start's theme while it is on the root alone, and its rules being read. */
  startVariables: Variables | null;
  reading: RuleReading | null;
  applied: Map<string, string> | null;
  written: HTMLStyleElement[];
  registered: Set<string>;
} = {
  page: null,
  unreadSheets: null,
  startVariables: null,
  reading: null,
  applied: null,
  written: [],
  registered: new Set(),
};

function pageSheets(): CSSStyleSheet[] {
  return Array.from(document.styleSheets).filter((sheet) => !(sheet.ownerNode instanceof Element && sheet.ownerNode.hasAttribute(sheetMarker)));
}

function sameSheets(a: readonly CSSStyleSheet[], b: readonly CSSStyleSheet[]): boolean {
  return a.length === b.length && a.every((sheet, index) => sheet === b[index]);
}

/** Our sheets still follow every sheet of the page. */
function writtenLast(sheets: readonly CSSStyleSheet[]): boolean {
  const first = state.written[0];
  const last = sheets.at(-1)?.ownerNode;
  if (!first || !last) return true;
  return Boolean(last.compareDocumentPosition(first) & Node.DOCUMENT_POSITION_FOLLOWING);
}

function addSheet(text: string): void {
  const style = document.createElement("style");
  style.setAttribute(sheetMarker, "");
  style.textContent = text;
  document.head.append(style);
  state.written.push(style);
}

/** Not inherited from now on: a variable changed on the root restyles the root alone. */
function registerVariables(names: Iterable<string>): void {
  if (typeof CSS === "undefined" || typeof CSS.registerProperty !== "function") return;
  for (const name of names) {
    if (state.registered.has(name)) continue;
    state.registered.add(name);
    try {
      CSS.registerProperty({ name, syntax: "*", inherits: false });
    } catch (error) {
      console.warn("Failed to register a theme variable.", name, error);
    }
  }
}

/** `store`: the page's first whole sheet, kept for the next start. */
function writeRules(themeVariables: Variables, store: boolean): void {
  const sheets = pageSheets();
  if (!state.page && state.unreadSheets && sameSheets(state.unreadSheets, sheets) && writtenLast(sheets)) state.page = readPageRules(sheets);
  state.unreadSheets = null;
  const pageChanged = !state.page || !sameSheets(state.page.sheets, sheets) || !writtenLast(sheets);
  if (pageChanged) state.page = readPageRules(sheets);
  const page = state.page!;
  const values = themeValueMap(themeVariables, page.rootVariables);
  const changed = changedVariables(state.applied, values);
  // A change of most colours (a preset) restyles nearly every element anyway; written as one sheet
  // it spares WebKit matching every element against the added rules, and starts the count again.
  if (pageChanged || state.written.length > maximumAddedSheets || changed.size * 2 > values.size) {
    for (const style of state.written) style.remove();
    state.written = [];
    const text = themeOverrideRules(page.index, values, new Set(values.keys()), true).join("\n");
    addSheet(text);
    if (store) storeSheet(sheets, themeVariables, values, text);
  } else if (changed.size > 0) {
    addSheet(themeOverrideRules(page.index, values, changed).join("\n"));
  }
  registerVariables(values.keys());
  state.applied = values;
}

/**
 * The start's theme: the stored sheet when it fits the page and the theme,
 * otherwise nothing until `completeStartThemeRules` (or the next write).
 */
export function writeStartThemeRules(themeVariables: Variables): void {
  const sheets = pageSheets();
  const stored = storedSheetFor(sheets, themeVariables);
  if (!stored) {
    state.startVariables = themeVariables.map(([name, value]) => [name, value] as const);
    return;
  }
  addSheet(stored.text);
  state.unreadSheets = sheets;
  state.applied = new Map(stored.values);
  registerVariables(state.applied.keys());
}

/** After the start's first frame: reads the page's rules in slices and writes the start's theme as rules. */
export function completeStartThemeRules(sliceMs = startSliceMs): void {
  const variables = state.startVariables;
  if (!variables || state.reading) return;
  const reading = readPageRulesInSlices(pageSheets(), sliceMs, (page) => {
    state.reading = null;
    state.startVariables = null;
    state.page = page;
    writeRules(variables, true);
  });
  // Not done within the first slice.
  if (state.startVariables === variables) state.reading = reading;
}

/**
 * Declares the theme variables (name → value, as written on the root) on
 * every element whose rules read them.
 */
export function writeThemeRules(themeVariables: Variables): void {
  // A change before the start's rules are read writes them now, in full.
  state.reading?.cancel();
  state.reading = null;
  const first = state.startVariables !== null;
  state.startVariables = null;
  writeRules(themeVariables, first);
}
