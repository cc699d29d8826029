// @vitest-environment node
import { describe, expect, it } from "vitest";
import { createSpan, insertAtText, parseMarkup, serializeChildren, wrapTextRange, type MarkupElement } from "./line-markup";

/** A small seeded generator, so a failing case can be run again. */
function generator(seed: number): (below: number) => number {
  let state = seed >>> 0;
  return (below) => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state % below;
  };
}

/** Markup like a highlighted line: text and nested spans, some empty, with character references. */
function randomMarkup(next: (below: number) => number, depth = 0): string {
  let html = "";
  const parts = 1 + next(6);
  for (let part = 0; part < parts; part += 1) {
    const kind = next(depth < 3 ? 4 : 2);
    if (kind === 0) html += ["ab", "c", "d&amp;e", "fgh", "  "][next(5)];
    else if (kind === 1) html += `x${next(10)}`;
    else if (kind === 2) html += `<span class="k${next(3)}">${randomMarkup(next, depth + 1)}</span>`;
    else html += `<span class="e"></span>`;
  }
  return html;
}

type Step = { kind: "wrap"; start: number; end: number } | { kind: "insert"; at: number };

function apply(root: MarkupElement, step: Step, index: number): void {
  if (step.kind === "wrap") wrapTextRange(root, step.start, step.end, createSpan(`w${index}`));
  else insertAtText(root, step.at, parseMarkup(`<span class="p${index}"></span>`).children);
}

describe("wrapping ranges of a line's markup", () => {
  it.each([
    ["a range inside one span", `<span class="a">abcdef</span>`, 2, 4, `<span class="a">ab<span class="w">cd</span>ef</span>`],
    [
      "a range across spans splits each, keeping its class",
      `<span class="a">abc</span><span class="b">def</span>`,
      1,
      5,
      `<span class="a">a</span><span class="w"><span class="a">bc</span><span class="b">de</span></span><span class="b">f</span>`,
    ],
    ["a range past the text ends with it", `ab<span class="a">cd</span>`, 3, 9, `ab<span class="a">c<span class="w">d</span></span>`],
  ])("%s", (_name, html, start, end, expected) => {
    const root = parseMarkup(html);
    wrapTextRange(root, start, end, createSpan("w"));
    expect(serializeChildren(root)).toBe(expected);
  });

  // Each step on the same tree (whose lookups start where the last one
  // stopped) gives what it gives on that tree's markup parsed afresh.
  it.each([
    ["from the last offset to the first, as a line's decorations are", "descending"],
    ["in any order", "random"],
  ])("many steps %s agree with each step on fresh markup", (_name, order) => {
    for (let seed = 1; seed <= 60; seed += 1) {
      const next = generator(seed);
      const html = randomMarkup(next);
      const length = serializeChildren(parseMarkup(html), (text) => "x".repeat(text.length)).replace(/<[^>]*>/g, "").length;
      const steps: Step[] = Array.from({ length: 12 }, () => {
        const start = next(length + 2);
        return next(4) === 0 ? { kind: "insert", at: start } : { kind: "wrap", start, end: start + next(6) };
      });
      if (order === "descending") steps.sort((a, b) => (b.kind === "wrap" ? b.start : b.at) - (a.kind === "wrap" ? a.start : a.at));
      const kept = parseMarkup(html);
      let fresh = html;
      steps.forEach((step, index) => {
        apply(kept, step, index);
        const root = parseMarkup(fresh);
        apply(root, step, index);
        fresh = serializeChildren(root);
      });
      expect(serializeChildren(kept), `seed ${seed}: ${html}`).toBe(fresh);
    }
  });
});
