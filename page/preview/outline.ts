// The contents tree beside the preview: one row per non-empty heading,
// nested by level, with fold buttons whose state the caller keeps.
import { SlugTable } from "./slugs";

export type OutlineIcons = { chevron: () => Element; document: () => Element };

/** Scrolls the preview to a heading or another target, wherever its block is. */
export type Reveal = () => void;

/** The id of the document's heading number `number` (counted from 1, empty headings too). */
export const headingId = (number: number): string => `markdown-heading-${number}`;

export type OutlineResult = {
  /** The tree's top-level list (empty when the document has no non-empty heading). */
  tree: HTMLUListElement;
  /** Slug → what shows the heading, for in-document links. */
  slugs: Map<string, Reveal>;
  hasOutline: boolean;
};

/** The heading's text without KaTeX's hidden MathML copy, trimmed. */
export function headingText(heading: Element): string {
  if (heading.querySelector(".katex-mathml") === null) return (heading.textContent ?? "").trim();
  const copy = heading.cloneNode(true) as Element;
  for (const hidden of copy.querySelectorAll(".katex-mathml")) hidden.remove();
  return (copy.textContent ?? "").trim();
}

/** Scrolls the document element so that the target's top lies 18 px below its top. */
export function scrollToTarget(documentElement: HTMLElement, target: Element): void {
  const offset = target.getBoundingClientRect().top - documentElement.getBoundingClientRect().top;
  documentElement.scrollTop += offset - 18;
}

function createRow(rowClass: string, buttonClass: string): { item: HTMLLIElement; row: HTMLDivElement; button: HTMLButtonElement } {
  const item = document.createElement("li");
  const row = document.createElement("div");
  row.className = rowClass;
  const button = document.createElement("button");
  button.type = "button";
  button.className = buttonClass;
  row.append(button);
  item.append(row);
  return { item, row, button };
}

const FIRST_BATCH = 64;

type OpenHeading = { level: number; key: string; item: HTMLLIElement; row: HTMLDivElement; children: HTMLUListElement | null };

function createFoldButton(parent: OpenHeading, list: HTMLUListElement, folds: Set<string>, icons: OutlineIcons): HTMLButtonElement {
  const button = document.createElement("button");
  button.type = "button";
  button.className = "markdown-outline-toggle";
  button.setAttribute("aria-label", parent.row.textContent ?? "");
  button.setAttribute("aria-controls", list.id);
  button.append(icons.chevron());
  const show = (): void => {
    const folded = folds.has(parent.key);
    list.hidden = folded;
    button.setAttribute("aria-expanded", String(!folded));
  };
  button.addEventListener("click", () => {
    if (folds.has(parent.key)) folds.delete(parent.key);
    else folds.add(parent.key);
    show();
  });
  show();
  return button;
}

/**
 * Builds the contents tree one heading at a time, in document order, in
 * place: the container shows the tree from its first heading on, so rows
 * are laid out as they come rather than all at once at the end.
 */
export class OutlineBuilder {
  private root = document.createElement("ul");
  private headings = document.createElement("ul");
  private readonly slugTable = new SlugTable<Reveal>();
  private readonly stack: OpenHeading[] = [];
  private number = 0;
  /** Top-level rows not yet in the tree, and how many are. */
  private readonly waiting: HTMLLIElement[] = [];
  private shownRows = 0;

  constructor(
    private readonly container: HTMLElement,
    private readonly documentElement: HTMLElement,
    private readonly title: string,
    private readonly folds: Set<string>,
    private readonly autoExpand: boolean | undefined,
    private readonly icons: OutlineIcons,
    /** Called when the tree gets its first heading and shows in the container. */
    private readonly onShown: () => void = () => {},
  ) {
    this.headings.id = "markdown-document-headings";
  }

  /** Slug → what shows the heading, for in-document links: filled as headings are added. */
  get slugs(): Map<string, Reveal> {
    return this.slugTable.slugs;
  }

  /** Starts again from the document's first heading. */
  clear(): void {
    this.root = document.createElement("ul");
    this.headings = document.createElement("ul");
    this.headings.id = "markdown-document-headings";
    this.slugTable.clear();
    this.stack.length = 0;
    this.number = 0;
    this.waiting.length = 0;
    this.shownRows = 0;
  }

  /** The document's next heading: its level, its text (an empty one gets no row) and what shows it. */
  add(level: number, text: string, reveal: Reveal): void {
    const { root, stack, folds, icons } = this;
    this.number += 1;
    const number = this.number;
    if (text === "") return;
    const id = headingId(number);
    this.slugTable.claim(text, reveal);
    while (stack.length > 0 && stack[stack.length - 1]!.level >= level) stack.pop();
    const { item, row, button: link } = createRow("markdown-outline-row", "markdown-outline-link");
    link.textContent = text;
    link.title = text;
    link.setAttribute("aria-controls", id);
    link.addEventListener("click", () => {
      for (const current of root.querySelectorAll("[aria-current]")) current.removeAttribute("aria-current");
      link.setAttribute("aria-current", "location");
      reveal();
    });
    const parent = stack[stack.length - 1];
    if (parent) {
      if (!parent.children) {
        const list = document.createElement("ul");
        list.id = `markdown-children-${number}`;
        parent.children = list;
        if (this.autoExpand === false) folds.add(parent.key);
        parent.item.append(list);
        // Labelled by the parent row's text, which is its link's.
        parent.row.prepend(createFoldButton(parent, list, folds, icons));
      }
      parent.children.append(item);
    } else {
      if (this.shownRows === 0 && this.waiting.length === 0) this.show();
      this.waiting.push(item);
      // The tree takes new rows in batches that grow with it, so that the
      // rows already shown are laid out again only a few times.
      if (this.waiting.length >= Math.max(FIRST_BATCH, this.shownRows / 4)) this.flush();
    }
    stack.push({ level, key: `${id}:${text}`, item, row, children: null });
  }

  private flush(): void {
    this.shownRows += this.waiting.length;
    this.headings.append(...this.waiting);
    this.waiting.length = 0;
  }

  /** The document-title row over the headings, in the container. */
  private show(): void {
    const { item, button: label } = createRow("markdown-outline-row markdown-outline-document-row", "markdown-outline-document-label");
    const name = document.createElement("span");
    name.textContent = this.title;
    label.append(this.icons.document(), name);
    label.addEventListener("click", () => {
      this.documentElement.scrollTop = 0;
    });
    item.append(this.headings);
    this.root.append(item);
    this.container.replaceChildren(this.root);
    this.onShown();
  }

  /** The tree of every heading added; with none, the container holds an empty list. */
  finish(): OutlineResult {
    this.flush();
    const hasOutline = this.headings.childElementCount > 0;
    if (!hasOutline) this.container.replaceChildren(this.root);
    return { tree: this.root, slugs: this.slugs, hasOutline };
  }
}
