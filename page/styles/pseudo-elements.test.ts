// @vitest-environment node
/// <reference types="node" />
// No rule of the page's stylesheets gives a style to the ::before or ::after
// of every element (or of every element in a subtree): WebKit then computes
// both pseudo-element styles of each element it restyles, which made a
// whole-page restyle (a theme preset) take about twice as long.
import { readdirSync, readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { expect, test } from "vitest";

const folder = dirname(fileURLToPath(import.meta.url));
const sheets: string[] = readdirSync(folder).filter((name: string) => name.endsWith(".css"));

/** Every selector of a stylesheet's text, split at the commas outside brackets. */
function selectors(css: string): string[] {
  const text = css.replace(/\/\*[\s\S]*?\*\//g, "");
  const found: string[] = [];
  for (const match of text.matchAll(/([^{};]+)\{/g)) {
    const list = match[1]!.trim();
    if (list.startsWith("@")) continue;
    let depth = 0;
    let start = 0;
    for (let index = 0; index <= list.length; index += 1) {
      const char = list[index];
      if (char === "(") depth += 1;
      else if (char === ")") depth -= 1;
      else if ((char === "," && depth === 0) || index === list.length) {
        found.push(list.slice(start, index).trim());
        start = index + 1;
      }
    }
  }
  return found;
}

/** A ::before or ::after whose own compound names no element, class, id or attribute. */
const everyElementsPseudo = /(^|[\s>+~])\*?::?(before|after)\b/;

test("the check finds the rules it is meant to find", () => {
  expect(selectors("*, *::before, ::after, .a *::after, .b::before, p:is(.c, .d)::after { x: y }").filter((s) => everyElementsPseudo.test(s))).toEqual([
    "*::before",
    "::after",
    ".a *::after",
  ]);
});

test.each(sheets)("%s styles no ::before or ::after of every element", (file: string) => {
  const css = readFileSync(join(folder, file), "utf8");
  expect(selectors(css).filter((selector) => everyElementsPseudo.test(selector))).toEqual([]);
});
