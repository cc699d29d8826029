import { describe, expect, it } from "vitest";
import hljs from "highlight.js/lib/common";
import { createBlockView, growBlockView, type BlockView } from "./block-dom";
import { createBlockRenderer, type RenderedBlock } from "./block-render";
import { FIRST_ITEMS, PART_ITEMS } from "./list-parts";
import { createMarkdownRenderer } from "./markdown-renderer";

const renderBlocks = createBlockRenderer(createMarkdownRenderer(hljs));
const lines = (count: number, line: (index: number) => string, separator = "\n") => Array.from({ length: count }, (_, index) => line(index)).join(separator);

/** The nodes as markup, each text node bracketed: a text parted in two shows. */
function markup(nodes: readonly Node[]): string {
  return nodes
    .map((node) => {
      if (!(node instanceof Element)) return `[${node.textContent}]`;
      const attributes = [...node.attributes].map((attribute) => ` ${attribute.name}="${attribute.value}"`).join("");
      return `<${node.localName}${attributes}>${markup([...node.childNodes])}</${node.localName}>`;
    })
    .join("");
}

/** What a view notes, as texts: heading texts, ids, task offsets and labels, link targets. */
function notes(view: BlockView) {
  return {
    headings: view.headings.map((heading) => heading.textContent),
    ids: view.idElements.map((element) => element.id),
    tasks: view.tasks.map(([box, offset, label]) => [box.id, offset, label?.textContent]),
    hashLinks: view.hashLinks.map((link) => link.getAttribute("href")),
    links: view.links.map((link) => link.textContent),
  };
}

/** The view of the block with everything that waits put in place; and how many grow calls parsed a part. */
function grown(block: Pick<RenderedBlock, "key" | "html" | "parts">): { view: BlockView; calls: number } {
  const view = createBlockView(block, document.createElement("template"));
  // In a document, as a placed view's nodes are: what follows them goes after the last.
  document.createElement("article").append(...view.nodes);
  let calls = 0;
  for (; view.pending.length > 0 && calls < 10_000; calls += 1) growBlockView(view, 2 * PART_ITEMS);
  return { view, calls };
}

const items = (count: number, indent = "", from = 0) => lines(count, (index) => `${indent}- item ${from + index} with [a link](#top)`);

/** The text's blocks, some of them in parts: each ends as its whole parse. */
function expectWhole(text: string): void {
  const blocks = renderBlocks(text);
  const parted = blocks.filter((block) => block.parts);
  expect(parted.length).toBeGreaterThan(0);
  for (const block of blocks) {
    const whole = grown({ key: block.key, html: block.html });
    const sliced = grown(block);
    expect(markup(sliced.view.nodes)).toBe(markup(whole.view.nodes));
    expect(notes(sliced.view)).toEqual(notes(whole.view));
    if (block.parts) expect(sliced.calls).toBeGreaterThanOrEqual(block.parts.length - 1);
  }
}

describe("a long block inside others, parsed a part at a time", () => {
  it.each([
    ["a list in a short list", `- a\n${items(1000, "  ")}\n- b`],
    ["a list in the last item of a short list", `- a\n- b\n${items(1000, "  ")}`],
    ["three items of 400 each", lines(3, (outer) => `- part ${outer}\n${items(400, "  ", outer * 400)}`)],
    ["a list three deep", `- a\n  - b\n${items(700, "    ")}\n  - c\n- d`],
    ["a list in a quote", `> intro\n>\n${items(1000, "> ")}\n>\n> outro`],
    ["a list in a quote in a list", `- a\n\n  > quoted\n${items(700, "  > ")}`],
    ["a list in a list item with paragraphs", `- first paragraph\n\n  second paragraph\n\n${items(700, "  ")}\n\n  last paragraph\n- next`],
    ["a loose list of tasks in a list", `- tasks\n\n${lines(600, (index) => `  - [${index % 2 ? "x" : " "}] task ${index}\n`)}`],
    ["a table in a list", `- a table:\n\n  | n | text |\n  |---|---|\n${lines(700, (index) => `  | ${index} | [row](#r${index}) |`)}\n- after`],
    ["headings in a quote", lines(600, (index) => `> ## Heading ${index}\n> Text ${index}.`, "\n>\n")],
    ["headings in list items", lines(500, (index) => `- ## Item heading ${index}\n\n  text ${index}`, "\n")],
    ["a list in a definition", `Term\n: definition\n\n${items(600, "  ")}`],
    ["math in a nested list", `- math\n${lines(500, (index) => `  - $x_{${index}}^2$`)}`],
    ["a list in a footnote", `Text[^a].\n\n[^a]: The note.\n\n${items(600, "    ")}`],
    ["footnotes referred to from a nested list", `- refs\n${lines(500, (index) => `  - see[^n${index}]`)}\n\n${lines(500, (index) => `[^n${index}]: Note ${index}.`, "\n\n")}`],
  ])("%s: ends as the whole parse, every part in its place", (_name, text) => {
    expectWhole(text);
  });

  it("the first parse holds the first items, and each part as many as it should", () => {
    const block = renderBlocks(`- a\n${items(1050, "  ")}`).at(-1)!;
    const view = createBlockView(block, document.createElement("template"));
    document.createElement("article").append(...view.nodes);
    const count = () => (view.nodes[0] as Element).querySelectorAll("li").length;
    // The outer item, its inner list and the list's first items count as the first part's items.
    expect(count()).toBe(FIRST_ITEMS - 1);
    const counts = [];
    while (view.pending.length > 0) {
      const before = count();
      growBlockView(view, 2 * PART_ITEMS);
      counts.push(count() - before);
    }
    expect(counts).toEqual([...Array<number>(8).fill(PART_ITEMS), 1051 - (FIRST_ITEMS - 1) - 8 * PART_ITEMS]);
  });
});
