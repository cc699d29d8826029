// The theme variables on the page (see theme-rules.ts): registered as not
// inherited, and declared by twin rules after the page's own stylesheets.
// WebKit restyles only the elements a newly added stylesheet matches, but
// every element when one is removed or rewritten, so a change adds a small
// sheet with the twins of the rules that read a changed variable; after
// `maximumAddedSheets` of them, or for a change of most variables, they are
// all written again as one.
import { changedVariables, indexThemeRules, splitDeclarations, themeOverrideRules, themeValueMap, type StyleRule, type ThemeRuleIndex } from "./theme-rules";

const sheetMarker = "data-theme-rules";
export const maximumAddedSheets = 32;

interface PageRules {
  sheets: CSSStyleSheet[];
  rules: StyleRule[];
  rootVariables: Array<[string, string]>;
  index?: ThemeRuleIndex;
}

const state: { page: PageRules | null; applied: Map<string, string> | null; written: HTMLStyleElement[]; registered: Set<string> } = {
  page: null,
  applied: null,
  written: [],
  registered: new Set(),
};

function isRootSelector(selector: string): boolean {
  return selector.split(",").every((part) => /^\s*(:root|html)\s*$/i.test(part));
}

function collectRules(rules: CSSRuleList, condition: string, page: PageRules): void {
  for (const rule of Array.from(rules)) {
    if (rule instanceof CSSStyleRule) {
      const declarations = splitDeclarations(rule.style.cssText);
      if (isRootSelector(rule.selectorText)) {
        for (const { property, value } of declarations) if (property.startsWith("--")) page.rootVariables.push([property, value]);
      } else {
        page.rules.push({ condition, selector: rule.selectorText, declarations });
      }
    } else if (rule instanceof CSSMediaRule) {
      collectRules(rule.cssRules, `@media ${rule.conditionText}`, page);
    } else if (rule instanceof CSSSupportsRule) {
      collectRules(rule.cssRules, `@supports ${rule.conditionText}`, page);
    } else if (rule instanceof CSSImportRule && rule.styleSheet) {
      collectRules(rule.styleSheet.cssRules, condition, page);
    }
  }
}

function pageSheets(): CSSStyleSheet[] {
  return Array.from(document.styleSheets).filter((sheet) => !(sheet.ownerNode instanceof Element && sheet.ownerNode.hasAttribute(sheetMarker)));
}

function readPageRules(sheets: CSSStyleSheet[]): PageRules {
  const page: PageRules = { sheets, rules: [], rootVariables: [] };
  for (const sheet of sheets) {
    try {
      collectRules(sheet.cssRules, "", page);
    } catch (error) {
      console.warn("Failed to read a stylesheet for the theme.", error);
    }
  }
  page.index = indexThemeRules(page.rules);
  return page;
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

/**
 * Declares the theme variables (name → value, as written on the root) on
 * every element whose rules read them.
 */
export function writeThemeRules(themeVariables: ReadonlyArray<readonly [string, string]>): void {
  const sheets = pageSheets();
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
    addSheet(themeOverrideRules(page.index!, values, new Set(values.keys()), true).join("\n"));
  } else if (changed.size > 0) {
    addSheet(themeOverrideRules(page.index!, values, changed).join("\n"));
  }
  registerVariables(values.keys());
  state.applied = values;
}
