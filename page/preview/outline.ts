// The contents tree beside the preview: one row per non-empty heading,
// nested by level, with fold buttons whose state the caller keeps.
import { uniqueSlug } from "./slugs";

export type OutlineIcons = { chevron: () => Element; document: () => Element };

export type OutlineResult = {
  /** The tree's top-level list (empty when the document has no non-empty heading). */
  tree: HTMLUListElement;
  /** Slug → heading, for in-document links. */
  slugs: Map<string, HTMLElement>;
  hasOutline: boolean;
};

const HEADINGS = "h1, h2, h3, h4, h5, h6";

/** The heading's text without KaTeX's hidden MathML copy, trimmed. */
export function headingText(heading: Element): string {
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

export function buildOutline(
  documentElement: HTMLElement,
  title: string,
  folds: Set<string>,
  autoExpand: boolean | undefined,
  icons: OutlineIcons,
  headingElements?: readonly HTMLElement[],
): OutlineResult {
  const root = document.createElement("ul");
  const headings = document.createElement("ul");
  headings.id = "markdown-document-headings";
  const slugs = new Map<string, HTMLElement>();
  const stack: OpenHeading[] = [];
  const pendingFolds: Array<() => void> = [];
  let number = 0;
  for (const heading of headingElements ?? documentElement.querySelectorAll<HTMLElement>(HEADINGS)) {
    number += 1;
    const text = headingText(heading);
    if (text === "") continue;
    const id = `markdown-heading-${number}`;
    heading.id = id;
    slugs.set(uniqueSlug(text, slugs), heading);
    const level = Number(heading.tagName.slice(1));
    while (stack.length > 0 && stack[stack.length - 1]!.level >= level) stack.pop();
    const { item, row, button: link } = createRow("markdown-outline-row", "markdown-outline-link");
    link.textContent = text;
    link.title = text;
    link.setAttribute("aria-controls", id);
    link.addEventListener("click", () => {
      for (const current of root.querySelectorAll("[aria-current]")) current.removeAttribute("aria-current");
      link.setAttribute("aria-current", "location");
      scrollToTarget(documentElement, heading);
    });
    const parent = stack[stack.length - 1];
    if (parent) {
      if (!parent.children) {
        const list = document.createElement("ul");
        list.id = `markdown-children-${number}`;
        parent.children = list;
        if (autoExpand === false) folds.add(parent.key);
        parent.item.append(list);
        pendingFolds.push(() => parent.row.prepend(createFoldButton(parent, list, folds, icons)));
      }
      parent.children.append(item);
    } else {
      headings.append(item);
    }
    stack.push({ level, key: `${id}:${text}`, item, row, children: null });
  }
  // Fold buttons are labelled by their row's text, so they join once the rows are complete.
  for (const addFold of pendingFolds) addFold();
  const hasOutline = headings.childElementCount > 0;
  if (hasOutline) {
    const { item, button: label } = createRow(
      "markdown-outline-row markdown-outline-document-row",
      "markdown-outline-document-label",
    );
    const name = document.createElement("span");
    name.textContent = title;
    label.append(icons.document(), name);
    label.addEventListener("click", () => {
      documentElement.scrollTop = 0;
    });
    item.append(headings);
    root.append(item);
  }
  return { tree: root, slugs, hasOutline };
}
