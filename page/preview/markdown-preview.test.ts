import { afterEach, describe, expect, it, vi } from "vitest";

const invoke = vi.hoisted(() => vi.fn<(command: string, args: Record<string, unknown>) => Promise<unknown>>());
vi.mock("../shell/bridge", () => ({ invoke }));

import hljs from "highlight.js/lib/common";
import { renderMarkdownPreview } from "../test-support/preview-at-once";
import { LIST_PART } from "./article-window";
import { LONG_LIST_CHILDREN } from "./block-dom";
import { createMarkdownRenderer } from "./markdown-renderer";

function render(text: string, options: { onToggle?: (offset: number, checked: boolean) => void; folds?: Set<string>; autoExpand?: boolean } = {}) {
  const documentElement = document.createElement("article");
  const outline = document.createElement("div");
  document.body.append(documentElement, outline);
  const folds = options.folds ?? new Set<string>();
  const result = renderMarkdownPreview(text, {
    documentElement,
    outlineContainer: outline,
    folds,
    title: "notes.md",
    onToggleTask: options.onToggle,
    autoExpandOutline: options.autoExpand,
  });
  return { documentElement, outline, folds, result };
}

afterEach(() => {
  document.body.replaceChildren();
  invoke.mockReset();
});

describe("task check boxes", () => {
  it.each([
    ["- [ ] a", 3, false],
    ["> - [ ] a", 5, false],
    ["- [x] a", 3, true],
    ["- [X] a", 3, true],
    ["text\n\n- [ ] one\n- [x] two", 19, true],
  ])("%j has its mark at %i", (text, offset, checked) => {
    const { documentElement } = render(text, { onToggle: () => {} });
    const boxes = documentElement.querySelectorAll<HTMLInputElement>("input[type=checkbox]");
    const box = boxes[boxes.length - 1]!;
    expect(box.getAttribute("data-markdown-task-offset")).toBe(String(offset));
    expect(text[offset]).toMatch(/[ xX]/);
    expect(box.checked).toBe(checked);
    expect(box.disabled).toBe(false);
  });

  it("a tab after the brackets is no task and shows them as text", () => {
    const { documentElement } = render("- [ ]\ta");
    expect(documentElement.querySelector("input")).toBeNull();
    expect(documentElement.textContent).toContain("[ ]");
  });

  it("ticking reports the offset and the new state", () => {
    const onToggle = vi.fn();
    const { documentElement } = render("- [ ] a", { onToggle });
    const box = documentElement.querySelector<HTMLInputElement>("input")!;
    box.click();
    expect(onToggle).toHaveBeenCalledWith(3, true);
  });

  it("without a toggle callback every box is disabled", () => {
    const { documentElement } = render("- [ ] a\n- [x] b");
    const boxes = [...documentElement.querySelectorAll<HTMLInputElement>("input")];
    expect(boxes).toHaveLength(2);
    expect(boxes.every((box) => box.disabled)).toBe(true);
  });
});

describe("headings and the contents tree", () => {
  it("gives headings numbered ids and unique slugs that fragment links reach", () => {
    const text = [
      "# Usage", "", "## Usage", "", "## Getting started (Windows)", "", "## インストール 手順", "", "## !!!", "",
      "#", "", "## Last",
      "",
      "[a](#usage-1) [b](#getting-started-windows) [c](#インストール-手順) [d](#section) [e](#markdown-heading-7) [f](#%E3%81) [g](#nowhere)",
    ].join("\n");
    const { documentElement, outline, result } = render(text);
    const headings = [...documentElement.querySelectorAll("h1, h2")];
    expect(headings.map((heading) => heading.id)).toEqual([
      "markdown-heading-1", "markdown-heading-2", "markdown-heading-3", "markdown-heading-4", "markdown-heading-5", "", "markdown-heading-7",
    ]);
    expect(result.hasOutline).toBe(true);
    const scrolled: Array<string | null> = [];
    const links = [...documentElement.querySelectorAll<HTMLElement>("p a")];
    for (const link of links) {
      expect(link.hasAttribute("href")).toBe(false);
      documentElement.scrollTop = 0;
      const spy = vi.spyOn(documentElement, "scrollTop", "set");
      link.click();
      scrolled.push(spy.mock.calls.length > 0 ? link.textContent : null);
      spy.mockRestore();
    }
    expect(scrolled).toEqual(["a", "b", "c", "d", "e", null, null]);
    expect(links[2]!.getAttribute("data-markdown-fragment")).toBe(encodeURI("インストール-手順"));
    // The top-level heading holds the five below it; the empty one has no row.
    const rows = [...outline.querySelectorAll(".markdown-outline-link")].map((row) => row.textContent);
    expect(rows).toEqual(["Usage", "Usage", "Getting started (Windows)", "インストール 手順", "!!!", "Last"]);
    expect(outline.querySelector(".markdown-outline-document-label")!.textContent).toBe("notes.md");
    expect(outline.querySelector("#markdown-children-2")).not.toBeNull();
  });

  it.each([
    ["plain", "## Plain  words", "Plain  words"],
    ["with math", "## Sum $x^2$ here", "Sum x2 here"],
  ])("a heading's row shows its visible text: %s", (_name, source, row) => {
    const { outline } = render(source);
    expect(outline.querySelector(".markdown-outline-link")?.textContent).toBe(row);
  });

  it("folds every parent when auto-expand is false and keeps hand folds when it is absent", () => {
    const text = "# A\n\n## B\n\n### C\n\n# D";
    const { folds } = render(text, { autoExpand: false });
    expect([...folds].sort()).toEqual(["markdown-heading-1:A", "markdown-heading-2:B"]);
    const kept = new Set(["markdown-heading-2:B", "stale"]);
    const { outline } = render(text, { folds: kept });
    expect(kept.has("stale")).toBe(true);
    const lists = [...outline.querySelectorAll<HTMLUListElement>("ul[id^='markdown-children-']")];
    expect(lists.map((list) => [list.id, list.hidden])).toEqual([["markdown-children-2", false], ["markdown-children-3", true]]);
    const toggle = lists[1]!.parentElement!.querySelector<HTMLButtonElement>(".markdown-outline-toggle")!;
    expect(toggle.getAttribute("aria-expanded")).toBe("false");
    toggle.click();
    expect(kept.has("markdown-heading-2:B")).toBe(false);
    const { folds: cleared } = render(text, { folds: new Set(["x"]), autoExpand: true });
    expect(cleared.size).toBe(0);
  });

  it("a document without headings has no outline", () => {
    const { outline, result } = render("just text");
    expect(result.hasOutline).toBe(false);
    expect(outline.querySelector("ul")!.childElementCount).toBe(0);
  });
});

describe("links", () => {
  it("web links open through the native side; relative, mailto and file links are inert", async () => {
    invoke.mockResolvedValue(null);
    const { documentElement } = render(
      "[web](HTTPS://Example.COM/a) www.example.org [rel](docs/a.md) [mail](mailto:a@b.c) [file](file:///etc/passwd) a@b.c <javascript:alert(1)>",
    );
    const anchors = [...documentElement.querySelectorAll("a")];
    expect(anchors.every((anchor) => !anchor.hasAttribute("href"))).toBe(true);
    const web = anchors.filter((anchor) => anchor.getAttribute("role") === "link");
    expect(web.map((anchor) => anchor.getAttribute("data-markdown-url"))).toEqual(["https://example.com/a", "http://www.example.org/"]);
    const inert = anchors.filter((anchor) => !anchor.hasAttribute("role"));
    // The parser refuses the file: target, so that one is no link at all.
    expect(inert.map((anchor) => anchor.textContent)).toEqual(["rel", "mail"]);
    expect(documentElement.textContent).toContain("file");
    expect(inert.every((anchor) => !anchor.hasAttribute("tabindex") && !anchor.hasAttribute("data-markdown-url"))).toBe(true);
    for (const anchor of inert) anchor.click();
    expect(invoke).not.toHaveBeenCalled();
    web[0]!.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
    web[0]!.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", repeat: true, bubbles: true }));
    web[1]!.dispatchEvent(new MouseEvent("auxclick", { button: 1, bubbles: true }));
    expect(invoke.mock.calls).toEqual([
      ["open_markdown_web_link", { url: "https://example.com/a" }],
      ["open_markdown_web_link", { url: "http://www.example.org/" }],
    ]);
    expect(documentElement.textContent).toContain("a@b.c");
    expect(documentElement.textContent).toContain("<javascript:alert(1)>");
  });

  it("footnote references and back-references reach their notes by id", () => {
    const { documentElement } = render("Text[^1].\n\n[^1]: The note.");
    const links = [...documentElement.querySelectorAll<HTMLElement>("a:not(.footnote-anchor)")];
    expect(links).toHaveLength(2);
    for (const link of links) {
      expect(link.hasAttribute("href")).toBe(false);
      expect(link.getAttribute("role")).toBe("link");
      const spy = vi.spyOn(documentElement, "scrollTop", "set");
      link.click();
      expect(spy).toHaveBeenCalled();
      spy.mockRestore();
    }
  });

  it("a footnote reference far from its note shows the note's block, which was not in the article", () => {
    const paragraphs = Array.from({ length: 300 }, (_, index) => `Paragraph ${index}.`).join("\n\n");
    const { documentElement } = render(`Text[^1].\n\n${paragraphs}\n\n[^1]: The note.`);
    let scrollTop = 0;
    Object.defineProperty(documentElement, "scrollTop", { configurable: true, get: () => scrollTop, set: (value: number) => (scrollTop = value) });
    expect(documentElement.querySelector("#footnote1")).toBeNull();
    documentElement.querySelector<HTMLElement>(".footnote-ref a")!.click();
    expect(documentElement.querySelector("#footnote1")?.textContent).toContain("The note.");
    expect(scrollTop).toBeGreaterThan(0);
  });
});

describe("a long list, put in place a part at a time", () => {
  const notes = (count: number) =>
    `${Array.from({ length: count }, (_, index) => `See[^${index + 1}].`).join(" ")}\n\n${Array.from({ length: count }, (_, index) => `[^${index + 1}]: Note *${index + 1}*.`).join("\n\n")}\n`;
  const items = (count: number, indent = "") => `${Array.from({ length: count }, (_, index) => `${indent}- item ${index} with [a link](#top)`).join("\n")}\n`;
  const rows = (count: number, indent = "") =>
    `${indent}| n | link |\n${indent}|---|---|\n${Array.from({ length: count }, (_, index) => `${indent}| ${index} | [a link](#top) |`).join("\n")}\n`;
  const terms = (count: number) => `${Array.from({ length: count }, (_, index) => `Term ${index}\n: [a link](#top)`).join("\n\n")}\n`;
  /** The list as one parse of the whole text gives it: its nodes' texts, in order. */
  const wholeList = (text: string, list: string): string[] => {
    const template = document.createElement("template");
    template.innerHTML = createMarkdownRenderer(hljs).render(text);
    return [...template.content.querySelector(list)!.childNodes].map((node) => node.textContent ?? "");
  };
  const laidOut = (documentElement: HTMLElement): void => {
    Object.defineProperty(documentElement, "clientHeight", { configurable: true, value: 600 });
    Object.defineProperty(documentElement, "clientWidth", { configurable: true, value: 800 });
  };

  /** The text's preview in an article laid out 800 by 600 px, frames on fake timers. */
  const renderLaidOut = (text: string): HTMLElement => {
    vi.useFakeTimers({ toFake: ["requestAnimationFrame", "cancelAnimationFrame"] });
    const documentElement = document.createElement("article");
    const outline = document.createElement("div");
    document.body.append(documentElement, outline);
    laidOut(documentElement);
    renderMarkdownPreview(text, { documentElement, outlineContainer: outline, folds: new Set(), title: "notes.md" });
    return documentElement;
  };

  afterEach(() => {
    vi.useRealTimers();
  });

  it.each([
    ["1,000 notes", notes(1000), "ol.footnotes-list"],
    ["a list of 1,000 items", items(1000), "ul"],
    ["a table of 1,000 rows", rows(1000), "tbody"],
    ["a list of 1,000 terms", terms(1000), "dl"],
    ["a list of 1,000 items inside a short list", `- a\n${items(1000, "  ")}- b\n`, "ul ul"],
    ["a list of 1,000 items inside a quote", items(1000, "> "), "blockquote ul"],
    ["a table of 1,000 rows inside a list", `- a table:\n\n${rows(1000, "  ")}`, "li tbody"],
  ])("%s: shows its first part at once, and ends as the whole render after some frames", async (_name, text, list) => {
    const expected = wholeList(text, list);
    const documentElement = renderLaidOut(text);
    const shownFirst = documentElement.querySelector(list)!.children.length;
    expect(shownFirst).toBeGreaterThan(0);
    expect(shownFirst).toBeLessThan(1000);
    let frames = 0;
    for (; frames < 100 && documentElement.querySelector(list)!.childNodes.length < expected.length; frames += 1) await vi.advanceTimersToNextFrame();
    expect(frames).toBeGreaterThan(1);
    expect([...documentElement.querySelector(list)!.childNodes].map((node) => node.textContent)).toEqual(expected);
    // The links of the parts added later act as the first part's do.
    const last = [...documentElement.querySelectorAll<HTMLElement>(`${list} a`)].at(-1)!;
    expect(last.getAttribute("role")).toBe("link");
  });

  it("the headings of a long quote get their numbered ids as their parts come, and a link reaches the last", async () => {
    const count = 600;
    // One block: the article of these tests lays out no block after it.
    const text = `> [last](#heading-${count})\n>\n${Array.from({ length: count }, (_, index) => `> ## Heading ${index + 1}\n> Text ${index + 1}.`).join("\n>\n")}\n`;
    const documentElement = renderLaidOut(text);
    const headings = () => [...documentElement.querySelectorAll("blockquote h2")];
    expect(headings().length).toBeLessThan(count);
    for (let frame = 0; frame < 100 && headings().length < count; frame += 1) await vi.advanceTimersToNextFrame();
    expect(headings().map((heading) => [heading.id, heading.textContent])).toEqual(
      Array.from({ length: count }, (_, index) => [`markdown-heading-${index + 1}`, `Heading ${index + 1}`]),
    );
    const scrolled = vi.spyOn(HTMLElement.prototype, "getBoundingClientRect");
    documentElement.querySelector<HTMLElement>("blockquote > p > [role=link]")!.click();
    expect(scrolled.mock.contexts.some((element) => (element as HTMLElement).id === `markdown-heading-${count}`)).toBe(true);
    scrolled.mockRestore();
  });

  it("the task boxes of the parts added later tick their own marks and number on from the first part's", async () => {
    const text = `${Array.from({ length: 1000 }, (_, index) => `- [${index % 3 === 0 ? "x" : " "}] task ${index}`).join("\n")}\n`;
    vi.useFakeTimers({ toFake: ["requestAnimationFrame", "cancelAnimationFrame"] });
    const onToggle = vi.fn();
    const { documentElement } = render(text, { onToggle });
    laidOut(documentElement);
    const boxes = () => [...documentElement.querySelectorAll<HTMLInputElement>("input.task-list-item-checkbox")];
    expect(boxes().length).toBeLessThan(1000);
    for (let frame = 0; frame < 100 && boxes().length < 1000; frame += 1) await vi.advanceTimersToNextFrame();
    expect(boxes().map((box) => box.id)).toEqual(Array.from({ length: 1000 }, (_, index) => `task-item-${index}`));
    for (const index of [0, 399, 400, 999]) {
      const box = boxes()[index]!;
      expect(box.checked).toBe(index % 3 === 0);
      expect(box.disabled).toBe(false);
      expect(documentElement.querySelector(`label[for="${box.id}"]`)?.textContent?.trim()).toBe(`task ${index}`);
      box.click();
      const offset = onToggle.mock.calls.at(-1)![0] as number;
      expect(text.slice(offset - 3, offset + 8 + String(index).length)).toBe(`- [${index % 3 === 0 ? "x" : " "}] task ${index}`);
    }
  });

  describe("a long text, put in place a part at a time", () => {
    const tex = `${"\\frac{1}{".repeat(1500)}x${"}".repeat(1500)}`;
    // Each text, and the parts of it in an element, a UTF-16 pair across the first cut.
    const code = `${"a".repeat(7999)}\u{1F600}${"b".repeat(20000)}`;
    it.each([
      ["a display formula too deep", `# Formula\n\n$$\n${tex}\n$$\n`, ".katex-error", [tex]],
      ["a math fence too deep", `\`\`\`math\n${tex}\n\`\`\`\n`, ".katex-error", [tex]],
      ["two inline formulas too deep in a paragraph", `Before $${tex}$ between $${tex}y$ after.\n`, ".katex-error", [tex, `${tex}y`]],
      ["a long fence", `\`\`\`\n${code}\n\`\`\`\n`, "code", [code]],
    ])("%s shows its whole text, the long text growing a part a frame", async (_name, text, selector, expected) => {
      const documentElement = renderLaidOut(text);
      const elements = () => [...documentElement.querySelectorAll(selector)];
      const texts = () => elements().map((element) => element.textContent?.trim());
      expect(texts()[0]!.length).toBeLessThan(expected[0]!.length);
      let frames = 0;
      for (; frames < 100 && texts().join() !== expected.join(); frames += 1) await vi.advanceTimersToNextFrame();
      expect(texts()).toEqual(expected);
      expect(frames).toBeGreaterThan(0);
      for (const element of elements()) {
        expect([...element.childNodes].some((node) => /[\uD800-\uDBFF]$|^[\uDC00-\uDFFF]/.test(node.textContent ?? ""))).toBe(false);
        // The reason stays the box's tooltip.
        if (selector === ".katex-error") expect(element.getAttribute("title")).toBe("ParseError: KaTeX parse error: Formula nested too deeply (more than 100 levels)");
      }
      if (expected.length > 1) expect(documentElement.querySelector("p")!.textContent).toBe(`Before ${tex} between ${tex}y after.`);
    });
  });

  it("a note not in place yet is scrolled to once its part is", async () => {
    vi.useFakeTimers({ toFake: ["requestAnimationFrame", "cancelAnimationFrame"] });
    const { documentElement } = render(notes(1000));
    const reference = [...documentElement.querySelectorAll<HTMLElement>(".footnote-ref a:not(.footnote-anchor)")].at(-1)!;
    laidOut(documentElement);
    let scrollTop = 0;
    Object.defineProperty(documentElement, "scrollTop", { configurable: true, get: () => scrollTop, set: (value: number) => (scrollTop = value) });
    expect(documentElement.querySelector("#footnote1000")).toBeNull();
    const scrolled = vi.spyOn(HTMLElement.prototype, "getBoundingClientRect");
    reference.click();
    const asked = () => scrolled.mock.contexts.some((element) => (element as HTMLElement).id === "footnote1000");
    expect(asked()).toBe(false);
    for (let frame = 0; frame < 100 && !asked(); frame += 1) await vi.advanceTimersToNextFrame();
    expect(documentElement.querySelector("#footnote1000")?.textContent).toContain("Note 1000.");
    expect(asked()).toBe(true);
    scrolled.mockRestore();
  });

  it("a note at the end of the notes in place is scrolled to the view's top once the notes below it are", async () => {
    vi.useFakeTimers({ toFake: ["requestAnimationFrame", "cancelAnimationFrame"] });
    const { documentElement } = render(notes(1000));
    laidOut(documentElement);
    // A layout of rows: each note one row, the article's top at 0; the view cannot scroll past the last note in place.
    const ROW = 30;
    const items = () => [...documentElement.querySelectorAll(".footnote-item")];
    let scrollTop = 0;
    Object.defineProperty(documentElement, "scrollTop", {
      configurable: true,
      get: () => scrollTop,
      set: (value: number) => (scrollTop = Math.max(0, Math.min(value, items().length * ROW - 600))),
    });
    const rect = vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
      const row = this === documentElement ? 0 : Math.max(0, items().indexOf(this));
      return DOMRect.fromRect({ x: 0, y: this === documentElement ? 0 : row * ROW - scrollTop, width: 800, height: ROW });
    });
    // The note that ends the second part of the notes put in place (a note and the line break after it are two children).
    const last = (LONG_LIST_CHILDREN + LIST_PART) / 2;
    const reference = documentElement.querySelector<HTMLElement>(`.footnote-ref a[data-markdown-fragment="footnote${last}"]`)!;
    reference.click();
    const top = () => document.getElementById(`footnote${last}`)?.getBoundingClientRect().top;
    for (let frame = 0; frame < 100 && items().length < 1000; frame += 1) await vi.advanceTimersToNextFrame();
    expect(items()).toHaveLength(1000);
    expect(top()).toBe(18);
    rect.mockRestore();
  });
});

describe("document text stays text", () => {
  it("shows HTML from the source as text", () => {
    const { documentElement } = render('<strong>bold</strong> and <img src=x onerror="alert(1)">');
    expect(documentElement.querySelector("strong, img")).toBeNull();
    expect(documentElement.textContent).toContain("<strong>bold</strong>");
    expect(documentElement.textContent).toContain('<img src=x onerror="alert(1)">');
  });

  it("renders math without trusting \\href, and invalid math as katex-error", () => {
    const { documentElement } = render("$x^2$ and $\\href{https://example.com}{y}$ and $\\frac{1}{$\n\n```math\na+b\n```");
    expect(documentElement.querySelectorAll(".katex").length).toBeGreaterThanOrEqual(2);
    expect(documentElement.querySelector("a[href]")).toBeNull();
    expect(documentElement.querySelector(".katex-error")).not.toBeNull();
    expect(documentElement.querySelector(".katex-display")).not.toBeNull();
  });

  it("highlights fences of known languages and leaves others as plain text", () => {
    const { documentElement } = render("```JS\nconst a = 1;\n```\n\n```nolang\n<b>x</b>\n```");
    const blocks = documentElement.querySelectorAll("pre code");
    expect(blocks[0]!.querySelector(".hljs-keyword")).not.toBeNull();
    expect(blocks[1]!.textContent).toBe("<b>x</b>\n");
    expect(blocks[1]!.children).toHaveLength(0);
  });

  it("renders the plugins' constructs", () => {
    const { documentElement } = render("==m== H~2~O x^2^\n\nTerm\n: Definition");
    expect(documentElement.querySelector("mark")!.textContent).toBe("m");
    expect(documentElement.querySelector("sub")!.textContent).toBe("2");
    expect(documentElement.querySelector("sup")!.textContent).toBe("2");
    expect(documentElement.querySelector("dl dt")!.textContent).toBe("Term");
  });
});

describe("images", () => {
  it("remote images become placeholders, equal URLs share one entry, others show their text", () => {
    const { documentElement, result } = render(
      "![one *a*](https://example.com/a.png) ![two](https://example.com/a.png) ![\"q\"<x>](https://example.com/b.png?x=\"1\") ![local](pics/c.png) ![cred](https://u:p@example.com/d.png)",
    );
    expect([...result.images.keys()]).toEqual(["https://example.com/a.png", "https://example.com/b.png?x=%221%22"]);
    expect(result.images.get("https://example.com/a.png")!.map((span) => span.textContent)).toEqual(["one *a*", "two"]);
    expect(result.images.get("https://example.com/b.png?x=%221%22")![0]!.textContent).toBe('"q"<x>');
    expect(documentElement.querySelector("img")).toBeNull();
    expect(documentElement.textContent).toContain("local");
    expect(documentElement.textContent).toContain("cred");
    expect(documentElement.querySelectorAll("span[data-markdown-image]")).toHaveLength(3);
  });
});
