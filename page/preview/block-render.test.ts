import { afterEach, describe, expect, it, vi } from "vitest";

vi.mock("../shell/bridge", () => ({ invoke: vi.fn(() => Promise.resolve(null)) }));

import hljs from "highlight.js/lib/common";
import { createBlockRenderer, EARLY_PREFIX, type BlockPart, type RenderedBlock } from "./block-render";
import { createMarkdownRenderer } from "./markdown-renderer";
import { renderMarkdownPreview } from "../test-support/preview-at-once";

function article(): HTMLElement {
  const element = document.createElement("article");
  document.body.append(element);
  return element;
}

function renderInto(documentElement: HTMLElement, text: string, onToggle?: (offset: number, checked: boolean) => void) {
  return renderMarkdownPreview(text, { documentElement, outlineContainer: document.createElement("div"), folds: new Set(), title: "notes.md", onToggleTask: onToggle });
}

const BASE = [
  "# Title",
  "",
  "Intro with $x^2$ and [a link](#usage).",
  "",
  "- [ ] one",
  "- [x] two",
  "",
  "## Usage",
  "",
  "```js",
  "const a = 1;",
  "```",
  "",
  "$$",
  "\\frac{1}{2}",
  "$$",
  "",
  "Last [ref] paragraph.",
  "",
  "[ref]: https://example.com/",
].join("\n");

// Each step turns the text before into the text after; the kept document must
// then equal a fresh render of the text after.
const EDITS: Array<[name: string, edit: (text: string) => string]> = [
  ["a letter in the first paragraph", (text) => text.replace("Intro", "Intro!")],
  ["a task ticked", (text) => text.replace("- [ ] one", "- [x] one")],
  ["a line inserted above the tasks", (text) => text.replace("- [ ] one", "new\n\n- [ ] one")],
  ["a fence opened that swallows the rest", (text) => text.replace("## Usage", "~~~\n## Usage")],
  ["the fence closed again", (text) => text.replace("~~~\n## Usage", "## Usage")],
  ["the reference changed", (text) => text.replace("https://example.com/", "https://example.org/")],
  ["a block duplicated", (text) => `${text}\n\n- [ ] one\n- [x] two`],
  ["a footnote added", (text) => `${text}\n\nNote[^1].\n\n[^1]: The note.`],
  ["the footnote removed", (text) => text.replace("\n\nNote[^1].\n\n[^1]: The note.", "")],
  ["everything removed", () => ""],
];

afterEach(() => {
  document.body.replaceChildren();
});

describe("re-rendering a kept document", () => {
  it("after every edit equals a fresh render of the new text", () => {
    const kept = article();
    let text = BASE;
    renderInto(kept, text);
    for (const [name, edit] of EDITS) {
      text = edit(text);
      renderInto(kept, text);
      const fresh = article();
      renderInto(fresh, text);
      expect(kept.innerHTML, name).toBe(fresh.innerHTML);
    }
  });

  it("keeps the elements of unchanged blocks and moves their task offsets with the text", () => {
    const kept = article();
    const toggles: number[] = [];
    renderInto(kept, BASE, (offset) => toggles.push(offset));
    const heading = kept.querySelector("h2");
    const box = kept.querySelector<HTMLInputElement>("input[data-markdown-task-offset]")!;
    const before = Number(box.getAttribute("data-markdown-task-offset"));
    const text = BASE.replace("Intro", "Intro!!!");
    renderInto(kept, text, (offset) => toggles.push(offset));
    expect(kept.querySelector("h2")).toBe(heading);
    expect(kept.querySelector("input[data-markdown-task-offset]")).toBe(box);
    expect(box.getAttribute("data-markdown-task-offset")).toBe(String(before + 3));
    expect(text[before + 3]).toBe(" ");
    box.checked = true;
    box.dispatchEvent(new Event("change"));
    expect(toggles).toEqual([before + 3]);
  });

  it("starts afresh when something else emptied the document", () => {
    const kept = article();
    renderInto(kept, BASE);
    kept.replaceChildren(document.createElement("pre"));
    renderInto(kept, BASE);
    const fresh = article();
    renderInto(fresh, BASE);
    expect(kept.innerHTML).toBe(fresh.innerHTML);
  });
});

it("numbers task boxes across the whole document, so every label ticks its own box", () => {
  const documentElement = article();
  renderInto(documentElement, "- [ ] a\n\n# Break\n\n- [ ] b\n- [ ] c\n");
  const ids = [...documentElement.querySelectorAll("input[type=checkbox]")].map((box) => box.id);
  expect(ids).toEqual(["task-item-0", "task-item-1", "task-item-2"]);
  const targets = [...documentElement.querySelectorAll("label[for]")].map((label) => label.getAttribute("for"));
  expect(targets).toEqual(ids);
});

it("a document of many link references renders each block once with them, its keys no longer than its blocks", () => {
  const md = createMarkdownRenderer(hljs);
  const renderBlocks = createBlockRenderer(md);
  const count = 1000;
  const paragraphs = Array.from({ length: count }, (_, index) => `See [r${index}] and > [q${index}].`);
  const definitions = Array.from({ length: count }, (_, index) => `[r${index}]: https://example.com/${index}\n[q${index}]: /q/${index}`);
  const text = `${paragraphs.join("\n\n")}\n\n> [inner]: /inner\n\nLast [inner].\n\n${definitions.join("\n")}\n`;
  const blocks = renderBlocks(text);
  expect(blocks.map((block) => block.html).join("")).toBe(md.render(text));
  const keys = blocks.reduce((sum, block) => sum + block.key.length, 0);
  expect(keys).toBeLessThan(4 * text.length);
  // The same references again: every block's key is the same, so the blocks are kept.
  expect(renderBlocks(`${text}`).map((block) => block.key)).toEqual(blocks.map((block) => block.key));
});

describe("a text whose blocks cannot render alone", () => {
  const md = createMarkdownRenderer(hljs);
  // Each renders as one parse of the whole text would, in blocks: the notes are numbered across the text.
  const TEXTS: Array<[name: string, text: string, blocks: number]> = [
    ["footnotes by label and inline", "# T\n\nA note[^1] and ^[inline].\n\n- [ ] task\n- [x] two\n\n[^1]: The note\n    goes on.\n\n> quote [ref]\n\n[ref]: /x\n", 5],
    ["a footnote among code, lists and a table", "para\n\n    code\n\n1. a\n\n   b\n2. c\n\nText[^n]\n\n[^n]: n1\n\n| a | b |\n|---|---|\n| 1 | 2 |\n", 6],
  ];
  it.each(TEXTS)("%s: one block per top-level block, the notes' section last", (_, text, count) => {
    const blocks = createBlockRenderer(md)(text);
    expect(blocks.map((block) => block.html).join("")).toBe(md.render(text));
    expect(blocks).toHaveLength(count);
    expect(blocks.at(-1)!.html).toMatch(/^<hr class="footnotes-sep">/);
  });

  it("ticks the right mark: task offsets count from the text's start", () => {
    const text = "Note[^1].\n\n- [ ] one\n- [x] two\n\n[^1]: n\n";
    const documentElement = article();
    const toggles: number[] = [];
    renderInto(documentElement, text, (offset) => toggles.push(offset));
    for (const box of documentElement.querySelectorAll<HTMLInputElement>("input[data-markdown-task-offset]")) {
      box.checked = !box.checked;
      box.dispatchEvent(new Event("change"));
    }
    expect(toggles.map((offset) => text[offset])).toEqual([" ", "x"]);
    expect(toggles).toEqual([text.indexOf("[ ]") + 1, text.indexOf("[x]") + 1]);
  });
});

it("a long text rendered again after an edit parses only the changed block", () => {
  const md = createMarkdownRenderer(hljs);
  const renderBlocks = createBlockRenderer(md);
  const paragraphs = Array.from({ length: 6000 }, (_, index) => `Paragraph ${index} with *emphasis*.`);
  const text = paragraphs.join("\n\n");
  renderBlocks(text);
  const parse = vi.spyOn(md, "parse");
  paragraphs[3000] = "Changed.";
  const blocks = renderBlocks(paragraphs.join("\n\n"));
  expect(parse).toHaveBeenCalledTimes(1);
  expect(blocks[3000]!.html).toBe("<p>Changed.</p>\n");
});

describe("a long text's first blocks, from a parse of its start", () => {
  const md = createMarkdownRenderer(hljs);
  const paragraphs = (count: number, from = 0) => Array.from({ length: count }, (_, index) => `Paragraph ${from + index} with *emphasis*.\n\n`).join("");
  /** Paragraphs up to just before the cut, the line `across` over it, then `after` and enough paragraphs for a long text. */
  const around = (across: string, after: string): string => {
    let text = paragraphs(Math.floor(EARLY_PREFIX / 40));
    while (text.length < EARLY_PREFIX - 40) text += "More text to fill.\n\n";
    text += `${"x".repeat(EARLY_PREFIX - 5 - text.length)}\n\n`;
    return `${text}${across}\n${after}\n\n${paragraphs(5000, 10000)}`;
  };
  const assemble = (parts: readonly BlockPart[]): RenderedBlock[] =>
    parts.reduce<RenderedBlock[]>((all, part) => [...all.slice(0, part.from), ...part.blocks], []);

  const CASES: Array<[name: string, text: string, early: boolean]> = [
    ["plain paragraphs", around("Across the cut.", "Next."), true],
    ["a setext underline after the cut", around("Becomes a heading", "==="), true],
    ["a table's delimiter row after the cut", around("| a | b |", "|---|---|\n| 1 | 2 |"), true],
    ["a fence that closes far after the cut", around("```js", `${"let a = 1;\n".repeat(4000)}\`\`\``), true],
    ["a list that goes on after blank lines", around("- item", "\n\n  still the item\n- next"), true],
    ["a definition far after the cut", around("See [ref].", `${paragraphs(10)}[ref]: https://example.com/`), false],
  ];
  it.each(CASES)("%s: ends as the whole text's blocks, and every block sent early stays", (_, text, early) => {
    expect(text.length).toBeGreaterThan(4 * EARLY_PREFIX);
    const renderBlocks = createBlockRenderer(md);
    const generator = renderBlocks.parts(text, 48, 3000);
    const parse = vi.spyOn(md.block, "parse");
    const first = generator.next().value as BlockPart;
    // Sent early: the first part came before the whole text was parsed.
    expect(!parse.mock.calls.some(([source]) => source === text), "sent early").toBe(early);
    parse.mockRestore();
    const parts = [first, ...generator];
    const blocks = assemble(parts);
    expect(blocks.map((block) => block.html).join("")).toBe(md.render(text));
    expect(blocks).toEqual(renderBlocks(text));
    expect(first.blocks.length).toBeGreaterThan(0);
    expect(first.blocks).toEqual(blocks.slice(0, first.blocks.length));
    // Later parts only ever go on from where the last one ended.
    for (let index = 1; index < parts.length; index += 1) expect(parts[index]!.from).toBe(parts[index - 1]!.from + parts[index - 1]!.blocks.length);
  });
});

describe("a block that is a long list", () => {
  const renderBlocks = createBlockRenderer(createMarkdownRenderer(hljs));
  const lines = (count: number, line: (index: number) => string, separator = "\n") => Array.from({ length: count }, (_, index) => line(index)).join(separator);

  it.each([
    ["a list", (count: number) => lines(count, (index) => `- item ${index}`), "<li"],
    ["a numbered list", (count: number) => lines(count, (index) => `${index + 1}. item`), "<li"],
    ["a table", (count: number) => `| n |\n|---|\n${lines(count, (index) => `| ${index} |`)}`, "<tr"],
    ["a notes section", (count: number) => `${lines(count, (index) => `See[^${index}].`, "\n\n")}\n\n${lines(count, (index) => `[^${index}]: Note ${index}.`, "\n\n")}`, "<li"],
  ])("%s: its HTML cut before its 201st item and then every 100, up to the list's end", (_name, text, item) => {
    const count = 1050;
    const block = renderBlocks(text(count)).at(-1)!;
    const parts = block.parts!;
    expect(parts).toHaveLength(Math.ceil((count - 200) / 100) + 1);
    const items = (html: string) => html.split(item).length - 1;
    expect(items(block.html.slice(0, parts[0]))).toBe(200 + (item === "<tr" ? 1 : 0));
    parts.slice(1).forEach((end, index) => {
      const part = block.html.slice(parts[index], end);
      expect(part.startsWith(item)).toBe(true);
      expect(items(part)).toBe(Math.min(100, count - 200 - 100 * index));
    });
    // After the last part only the list's closing tags are left.
    expect(block.html.slice(parts.at(-1))).toMatch(/^(<\/[a-z]+>\s*)+$/);
  });

  it.each([
    ["a list of 200 items", lines(200, (index) => `- item ${index}`)],
    ["a list of 200 items inside a quote", lines(200, (index) => `> - item ${index}`)],
  ])("%s: no block in parts", (_name, text) => {
    expect(renderBlocks(text).every((block) => block.parts === undefined)).toBe(true);
  });
});
