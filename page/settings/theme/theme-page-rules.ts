// The page's own style rules as the theme's twin rules need them: each rule's
// selector, condition and declarations, and the root's variables. Read at
// once, or a slice of rules at a time between tasks so that no task holds the
// window for long.
import { indexThemeRules, splitDeclarations, type StyleRule, type ThemeRuleIndex } from "./theme-rules";

export interface PageRules {
  sheets: CSSStyleSheet[];
  rules: StyleRule[];
  rootVariables: Array<[string, string]>;
  index: ThemeRuleIndex;
}

type Collected = Omit<PageRules, "index">;

function isRootSelector(selector: string): boolean {
  return selector.split(",").every((part) => /^\s*(:root|html)\s*$/i.test(part));
}

/** Collects the rules in order, pausing after each one. */
function* collectRules(rules: CSSRuleList, condition: string, page: Collected): Generator<void, void, undefined> {
  for (const rule of Array.from(rules)) {
    if (rule instanceof CSSStyleRule) {
      const declarations = splitDeclarations(rule.style.cssText);
      if (isRootSelector(rule.selectorText)) {
        for (const { property, value } of declarations) if (property.startsWith("--")) page.rootVariables.push([property, value]);
      } else {
        page.rules.push({ condition, selector: rule.selectorText, declarations });
      }
    } else if (rule instanceof CSSMediaRule) {
      yield* collectRules(rule.cssRules, `@media ${rule.conditionText}`, page);
    } else if (rule instanceof CSSSupportsRule) {
      yield* collectRules(rule.cssRules, `@supports ${rule.conditionText}`, page);
    } else if (rule instanceof CSSImportRule && rule.styleSheet) {
      yield* collectRules(rule.styleSheet.cssRules, condition, page);
    }
    yield;
  }
}

function* readRules(sheets: CSSStyleSheet[]): Generator<void, PageRules, undefined> {
  const page: Collected = { sheets, rules: [], rootVariables: [] };
  for (const sheet of sheets) {
    try {
      yield* collectRules(sheet.cssRules, "", page);
    } catch (error) {
      console.warn("Failed to read a stylesheet for the theme.", error);
    }
  }
  return { ...page, index: indexThemeRules(page.rules) };
}

export function readPageRules(sheets: CSSStyleSheet[]): PageRules {
  const reader = readRules(sheets);
  for (;;) {
    const step = reader.next();
    if (step.done) return step.value;
  }
}

export interface RuleReading {
  cancel(): void;
}

/**
 * Reads the rules for at most `sliceMs` at a time, the first slice at once
 * and each further one in a task of its own; `done` gets them at the end.
 */
export function readPageRulesInSlices(sheets: CSSStyleSheet[], sliceMs: number, done: (page: PageRules) => void): RuleReading {
  const reader = readRules(sheets);
  let timer: ReturnType<typeof setTimeout> | null = null;
  const slice = (): void => {
    timer = null;
    const end = performance.now() + sliceMs;
    for (;;) {
      const step = reader.next();
      if (step.done) {
        done(step.value);
        return;
      }
      if (performance.now() >= end) break;
    }
    timer = setTimeout(slice, 0);
  };
  slice();
  return {
    cancel: () => {
      if (timer !== null) clearTimeout(timer);
      timer = null;
    },
  };
}
