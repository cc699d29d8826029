// The theme's colours as rules of their own. A custom property changed on an
// element makes WebKit restyle every element below it, so the theme variables
// are registered as not inherited: the root keeps them for reading, and every
// rule of the page that reads one gets a twin rule, after the page's own, that
// declares the variables it reads on the same elements. A change writes the
// twins of the rules that read a changed variable, so only the elements those
// rules match are restyled. Pure text: the rules come in as read from the
// page's stylesheets.

/** Splits a declaration block ("a: b; c: d !important") at the semicolons outside brackets and quotes. */
export function splitDeclarations(block: string): Array<{ property: string; value: string; important: boolean }> {
  const parts: string[] = [];
  let depth = 0;
  let quote = "";
  let start = 0;
  for (let index = 0; index < block.length; index += 1) {
    const char = block[index]!;
    if (quote) {
      if (char === "\\") index += 1;
      else if (char === quote) quote = "";
    } else if (char === '"' || char === "'") quote = char;
    else if (char === "(" || char === "[") depth += 1;
    else if (char === ")" || char === "]") depth = Math.max(0, depth - 1);
    else if (char === ";" && depth === 0) {
      parts.push(block.slice(start, index));
      start = index + 1;
    }
  }
  parts.push(block.slice(start));
  const declarations: Array<{ property: string; value: string; important: boolean }> = [];
  for (const part of parts) {
    const colon = part.indexOf(":");
    if (colon <= 0) continue;
    const property = part.slice(0, colon).trim();
    let value = part.slice(colon + 1).trim();
    const important = /!\s*important$/i.test(value);
    if (important) value = value.replace(/!\s*important$/i, "").trim();
    if (property) declarations.push({ property, value, important });
  }
  return declarations;
}

/** The index after the bracket that closes the one opened just before `from`. */
function closingBracket(text: string, from: number): number {
  let depth = 1;
  for (let index = from; index < text.length; index += 1) {
    if (text[index] === "(") depth += 1;
    else if (text[index] === ")") {
      depth -= 1;
      if (depth === 0) return index;
    }
  }
  return -1;
}

/**
 * The value with every var() of a known variable replaced by its value; a
 * var() of an unknown variable stays, its fallback substituted in turn.
 */
export function substituteVariables(value: string, values: ReadonlyMap<string, string>): string {
  let result = "";
  let index = 0;
  for (;;) {
    const found = value.indexOf("var(", index);
    if (found < 0) return result + value.slice(index);
    const close = closingBracket(value, found + 4);
    if (close < 0) return result + value.slice(index);
    const inner = value.slice(found + 4, close);
    const comma = inner.indexOf(",");
    const name = (comma < 0 ? inner : inner.slice(0, comma)).trim();
    const known = values.get(name);
    const replacement =
      known !== undefined ? known : comma < 0 ? `var(${inner})` : `var(${name}, ${substituteVariables(inner.slice(comma + 1).trim(), values)})`;
    result += value.slice(index, found) + replacement;
    index = close + 1;
  }
}

/** The names of the variables a value reads, fallbacks included. */
function referencedVariables(value: string): string[] {
  return [...value.matchAll(/var\(\s*(--[\w-]+)/g)].map((match) => match[1]!);
}

/**
 * The theme variables with the root's own variables that are made from them
 * (in order, so one may read an earlier one), each as concrete text.
 */
export function themeValueMap(
  themeVariables: ReadonlyArray<readonly [name: string, value: string]>,
  rootVariables: ReadonlyArray<readonly [name: string, value: string]>,
): Map<string, string> {
  const values = new Map<string, string>(themeVariables.map(([name, value]) => [name, value]));
  const theme = new Set(values.keys());
  for (const [name, value] of rootVariables) {
    if (theme.has(name)) continue;
    if (referencedVariables(value).some((used) => values.has(used))) values.set(name, substituteVariables(value, values));
  }
  return values;
}

/** The names whose values differ (or are new) between two maps; every name when there was none before. */
export function changedVariables(before: ReadonlyMap<string, string> | null, after: ReadonlyMap<string, string>): Set<string> {
  return new Set([...after].filter(([name, value]) => before?.get(name) !== value).map(([name]) => name));
}

/**
 * Declarations that decide the same thing by their order: a property and its
 * shorthand or longhands ("background" and "background-color"), each custom
 * property alone. Wider than the exact rule, never narrower.
 */
function cascadeFamily(property: string): string {
  if (property.startsWith("--")) return property;
  const name = property.replace(/^-webkit-/, "");
  return name.split("-")[0]!;
}

/** A style rule's declarations with its selector and the @media or @supports condition around it ("" for none). */
export interface StyleRule {
  condition: string;
  selector: string;
  declarations: Array<{ property: string; value: string; important: boolean }>;
}

/** Pseudo-elements such as ::selection may not take custom properties, nor inherit them from their element. */
function isPseudoElementRule(rule: StyleRule): boolean {
  return rule.selector.includes("::");
}

/**
 * The elements that can show scroll bars: those of rules that let them
 * scroll, text areas and list boxes. A rule for the scroll bars of every
 * element makes WebKit restyle every element; limited to these (without
 * adding to its weight) it restyles only them.
 */
function scrollerSelectors(rules: readonly StyleRule[]): string[] {
  const selectors = new Set(["textarea", "select"]);
  for (const rule of rules) {
    const scrolls = rule.declarations.some(
      (declaration) => /^overflow(-x|-y)?$/.test(declaration.property) && /\b(auto|scroll|overlay)\b/.test(declaration.value),
    );
    if (scrolls) selectors.add(rule.selector);
  }
  return [...selectors];
}

function wrapped(rule: StyleRule, body: string, scrollers: readonly string[] | null): string {
  const selector = scrollers && rule.selector.startsWith("::") ? `:where(${scrollers.join(", ")})${rule.selector}` : rule.selector;
  const text = `${selector} { ${body} }`;
  return rule.condition ? `${rule.condition} { ${text} }` : text;
}

/** A pseudo-element declaration with the variables it reads and its family. */
interface PseudoDeclaration {
  family: string;
  names: string[];
  text: { property: string; value: string; important: boolean };
}

/** The page's rules read once for the writes that follow. */
export interface ThemeRuleIndex {
  twins: Array<{ rule: StyleRule; names: string[] }>;
  pseudo: Array<{ rule: StyleRule; declarations: PseudoDeclaration[] }>;
  scrollers: string[];
}

export function indexThemeRules(rules: readonly StyleRule[]): ThemeRuleIndex {
  const index: ThemeRuleIndex = { twins: [], pseudo: [], scrollers: scrollerSelectors(rules) };
  for (const rule of rules) {
    if (isPseudoElementRule(rule)) {
      const declarations = rule.declarations.map((text) => ({ family: cascadeFamily(text.property), names: referencedVariables(text.value), text }));
      if (declarations.length > 0) index.pseudo.push({ rule, declarations });
      continue;
    }
    const names = [...new Set(rule.declarations.flatMap((declaration) => referencedVariables(declaration.value)))];
    if (names.length > 0) index.twins.push({ rule, names });
  }
  return index;
}

/**
 * Pseudo-element rules get their declarations with the values written in.
 * These come after the page's own rules, so a later declaration of the same
 * family for a pseudo-element that won before is repeated too: within a
 * family, everything from the first repeated declaration on.
 */
function pseudoElementRules(index: ThemeRuleIndex, values: ReadonlyMap<string, string>, changed: ReadonlySet<string>, scrollers: readonly string[] | null): string[] {
  const started = new Set<string>();
  const written: string[] = [];
  for (const { rule, declarations } of index.pseudo) {
    const body: string[] = [];
    for (const { family, names, text } of declarations) {
      if (!started.has(family)) {
        if (!names.some((name) => changed.has(name))) continue;
        started.add(family);
      }
      body.push(`${text.property}: ${substituteVariables(text.value, values)}${text.important ? " !important" : ""};`);
    }
    if (body.length > 0) written.push(wrapped(rule, body.join(" "), scrollers));
  }
  return written;
}

/**
 * The twin rules for the variables in `changed`: for each rule that reads
 * one, the same selector declaring the changed variables it reads (with
 * their values); pseudo-element rules get their declarations written out.
 * Written with every other rule (`whole`), when every element is restyled
 * anyway, the scroll bar rules stay as plain as the page's own.
 */
export function themeOverrideRules(index: ThemeRuleIndex, values: ReadonlyMap<string, string>, changed: ReadonlySet<string>, whole = false): string[] {
  const written: string[] = [];
  for (const { rule, names } of index.twins) {
    const declared = names.filter((name) => changed.has(name) && values.has(name));
    if (declared.length > 0) written.push(wrapped(rule, declared.map((name) => `${name}: ${values.get(name)};`).join(" "), null));
  }
  return [...written, ...pseudoElementRules(index, values, changed, whole ? null : index.scrollers)];
}
