import { describe, expect, test } from "vitest";
import { longLineHighlightLimit, renderPlainDecorated } from "./long-line-render";
import {
  collectLineDecorations,
  multiCaretHtml,
  plainDecorationLimit as longLineDecorationLimit,
  renderLineHtml,
  renderLineWhitespaceMarks,
  type LineDecoration,
} from "./line-render";
import { parseHtml as parse, scannedSources } from "../test-support/line-html";

/** For each character of the drawn text, the sorted classes of the spans around it. */
function classesPerCharacter(holder: HTMLElement): string[] {
  const result: string[] = [];
  const walker = document.createTreeWalker(holder, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const classes = new Set<string>();
    for (let element = node.parentElement; element && element !== holder; element = element.parentElement) {
      for (const name of element.classList) classes.add(name);
    }
    const key = [...classes].sort().join(" ");
    for (let index = 0; index < node.textContent!.length; index += 1) result.push(key);
  }
  return result;
}

/** The straightforward answer: each character carries the classes of every range decoration over it. */
function referenceClasses(text: string, decorations: readonly LineDecoration[]): string[] {
  return [...text].map((_, index) => {
    const classes = new Set<string>();
    for (const decoration of decorations) {
      if (decoration.insertHtml === undefined && decoration.start <= index && index < decoration.end) {
        for (const name of decoration.className.split(" ")) classes.add(name);
      }
    }
    return [...classes].sort().join(" ");
  });
}

/** Text lengths before each multi-caret mark. */
function caretOffsets(holder: HTMLElement): number[] {
  return [...holder.querySelectorAll(".multi-caret")].map((mark) => {
    const range = document.createRange();
    range.setStart(holder, 0);
    range.setEndBefore(mark);
    return range.toString().length;
  });
}

describe("renderPlainDecorated", () => {
  test("generated texts and decorations match the per-character reference", () => {
    let seed = 11;
    const next = (limit: number) => Math.floor(((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648) * limit);
    const names = ["a", "b", "c d"];
    for (let sample = 0; sample < 400; sample += 1) {
      const text = Array.from({ length: next(12) }, () => "x<&\"' "[next(6)]).join("");
      const decorations: LineDecoration[] = Array.from({ length: next(5) }, () => {
        const start = next(text.length + 3) - 1;
        if (next(4) === 0) return { start, end: start, className: "", insertHtml: multiCaretHtml };
        return { start, end: start + next(6), className: names[next(3)]! };
      });
      const holder = parse(renderPlainDecorated(text, decorations));
      expect(holder.textContent, JSON.stringify({ text, decorations })).toBe(text);
      expect(classesPerCharacter(holder)).toEqual(referenceClasses(text, decorations));
      const points = decorations
        .filter((decoration) => decoration.insertHtml !== undefined && decoration.start >= 0 && decoration.start <= text.length)
        .map((decoration) => decoration.start)
        .sort((a, b) => a - b);
      expect(caretOffsets(holder)).toEqual(points);
    }
  });

  test("at most the limit of decorations is drawn, the first ones in line order", () => {
    const text = "x".repeat(3 * longLineDecorationLimit);
    const decorations = Array.from({ length: 3 * longLineDecorationLimit }, (_, at) => ({ start: at, end: at + 1, className: "m" }));
    const holder = parse(renderPlainDecorated(text, decorations.reverse()));
    expect(holder.textContent).toBe(text);
    const marked = classesPerCharacter(holder);
    expect(marked.lastIndexOf("m")).toBe(longLineDecorationLimit - 1);
    expect(marked.filter((key) => key === "m")).toHaveLength(longLineDecorationLimit);
  });
});

/** The decorations the editor draws on a one-line text: its scan's comments and unmatched pairs. */
function scanDecorations(text: string, language: string | null): LineDecoration[] {
  return collectLineDecorations(text, 0, text.length, scannedSources(text, language));
}

describe("renderLineHtml of long lines", () => {
  const hostile: Array<[string, string, string | null]> = [
    ["100,000 openers as plain text", "[".repeat(100000), null],
    ["list markers", "- ".repeat(150000), "markdown"],
    ["quote markers", "> ".repeat(150000), "markdown"],
    ["emphasis openers", "*a ".repeat(100000), "markdown"],
    ["a deeply nested link label", `${"[".repeat(100000)}x${"](u)".repeat(100000)}`, "markdown"],
    ["minified script", "var a=[1,{b:'x'}];/* c */function f(x){return x/2}".repeat(20000), "javascript"],
  ];
  test.each(hostile)("%s: the text is exact and decorations stay within the bounds", (_name, line, language) => {
    const decorations = scanDecorations(line, language);
    const html = renderLineHtml(line, 0, line.length, decorations, { source: { language, text: line } });
    const holder = parse(html);
    expect(holder.textContent).toBe(line);
    const headMarks = decorations.filter((decoration) => decoration.start < longLineHighlightLimit).length;
    expect(holder.querySelectorAll(".unmatched-pair, .multiline-comment").length).toBeLessThanOrEqual(
      2 * headMarks + longLineDecorationLimit,
    );
  });

  test("the part past the bound keeps its decorations' classes, a caret at the cut is drawn once", () => {
    const line = `${"a".repeat(longLineHighlightLimit - 2)}[[[${"b".repeat(10)}   `;
    const decorations: LineDecoration[] = [
      { start: longLineHighlightLimit - 1, end: longLineHighlightLimit + 1, className: "unmatched-pair" },
      { start: longLineHighlightLimit, end: longLineHighlightLimit, className: "", insertHtml: multiCaretHtml },
      { start: longLineHighlightLimit + 3, end: longLineHighlightLimit + 6, className: "replace-occurrence" },
    ];
    const holder = parse(renderLineHtml(line, 0, line.length, decorations));
    expect(holder.textContent).toBe(line);
    expect(caretOffsets(holder)).toEqual([longLineHighlightLimit]);
    const classes = classesPerCharacter(holder);
    const expected = referenceClasses(line, [
      ...decorations,
      { start: line.length - 3, end: line.length, className: "empty-whitespace" },
    ]);
    // Blanks in the head carry their whitespace marker class as well.
    expect(classes.map((key) => key.replace(/ ?whitespace-\S+/g, "").replace(/^ /, ""))).toEqual(expected.map((key) => key.replace(/ ?whitespace-\S+/g, "").replace(/^ /, "")));
  });
});

test.each([
  ["a short line is marked throughout", "a b\tc  d", 3],
  ["a long line only up to the bound", "- ".repeat(50000), longLineHighlightLimit / 2],
])("whitespace marks: %s", (_name, line, markers) => {
  const holder = parse(renderLineWhitespaceMarks(line));
  expect(holder.textContent).toBe(line);
  expect(holder.querySelectorAll(".whitespace-marker")).toHaveLength(markers);
});
