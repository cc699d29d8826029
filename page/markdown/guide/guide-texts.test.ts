import { describe, expect, it } from "vitest";
import { renderMarkdownPreview } from "../../test-support/preview-at-once";
import { DEFAULT_EDITOR_SITE, guideDocumentFor, markdownGuideEn, markdownGuideJa, markdownGuideLabels } from "./guide-texts";

const englishSections = [
  "Headings and paragraphs", "Line breaks and blank lines", "Emphasis and inline code", "Lists", "Checkboxes",
  "Quotes and horizontal rules", "Code blocks", "Links and images", "In-document links", "Tables", "Footnotes",
  "Definition lists", "Superscript and subscript", "Math", "Literal punctuation and escaping", "HTML tags",
];

function render(text: string) {
  const documentElement = document.createElement("article");
  const outline = document.createElement("nav");
  // The article holds only the blocks near its view. Out of the document it is not laid out, and its
  // blocks are placed by their estimated heights: in a view this tall, every block of the guide.
  document.body.replaceChildren(outline);
  Object.defineProperty(documentElement, "clientHeight", { configurable: true, value: 1_000_000 });
  const result = renderMarkdownPreview(text, { documentElement, outlineContainer: outline, folds: new Set(), title: "Markdown syntax" });
  return { documentElement, result };
}

function levelTwoHeadings(text: string): string[] {
  return [...text.matchAll(/^## (.+)$/gm)].map((match) => match[1]!);
}

describe.each([
  ["English", markdownGuideEn, "Markdown syntax", "#tables"],
  ["Japanese", markdownGuideJa, "マークダウン記法", "#表"],
])("the %s guide", (_name, guide, title, tablesLink) => {
  it("has its title, sixteen sections with three spacer lines between them, and ends with the footnote", () => {
    expect(guide.startsWith(`# ${title}\n`)).toBe(true);
    expect(levelTwoHeadings(guide)).toHaveLength(16);
    const parts = guide.split(/^## /m);
    for (const part of parts.slice(0, -1)) expect(part.endsWith("&nbsp;\\\n&nbsp;\\\n&nbsp;\n\n")).toBe(true);
    expect(guide.trimEnd().split("\n").at(-1)).toMatch(/^\[\^1\]: /);
  });

  it("renders with live but disabled boxes, working in-document links, math and no remote image", () => {
    const { documentElement, result } = render(guide);
    expect(result.images.size).toBe(0);
    expect(documentElement.querySelector(".katex")).not.toBeNull();
    const boxes = [...documentElement.querySelectorAll<HTMLInputElement>("input[type=checkbox]")];
    expect(boxes).toHaveLength(2);
    expect(boxes.every((box) => box.disabled)).toBe(true);
    const web = [...documentElement.querySelectorAll("[data-markdown-url]")].map((link) => link.getAttribute("data-markdown-url"));
    expect(web).toContain(`${DEFAULT_EDITOR_SITE}/`);
    const fragments = [...documentElement.querySelectorAll<HTMLElement>("[data-markdown-fragment]:not(.footnote-backref)")].filter(
      (link) => !link.closest(".footnote-ref"),
    );
    const targets = fragments.map((link) => decodeURIComponent(link.getAttribute("data-markdown-fragment")!));
    expect(targets).toEqual([tablesLink.slice(1), "インストール-手順", "getting-started-windows"]);
    for (const link of fragments) {
      let scrolled = false;
      Object.defineProperty(documentElement, "scrollTop", { configurable: true, get: () => 0, set: () => { scrolled = true; } });
      link.click();
      expect(scrolled).toBe(true);
    }
    expect(documentElement.textContent).toContain("<strong>");
    expect(documentElement.querySelector("strong")?.textContent).not.toBe("not bold");
    expect(documentElement.querySelector(".katex-error")).not.toBeNull();
  });
});

it("puts the English sections in order, and the Japanese guide for \"ja\" only", () => {
  expect(levelTwoHeadings(markdownGuideEn)).toEqual(englishSections);
  expect(guideDocumentFor("ja")).toBe(markdownGuideJa);
  for (const language of ["en", "de", "ko"] as const) expect(guideDocumentFor(language)).toBe(markdownGuideEn);
  expect(markdownGuideEn).not.toContain("{{editorSite}}");
});

it("has both labels in all twelve languages", () => {
  expect(Object.keys(markdownGuideLabels)).toHaveLength(12);
  for (const labels of Object.values(markdownGuideLabels)) {
    expect(labels.title.trim()).not.toBe("");
    expect(labels.open.trim()).not.toBe("");
  }
  expect(markdownGuideLabels.en).toEqual({ title: "Markdown syntax", open: "Show Markdown syntax" });
});
