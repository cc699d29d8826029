// The elements of one rendered block, made from its HTML, with the elements
// of note in it gathered once.
import type { RenderedBlock } from "./block-render";

export const TASK_OFFSET = "data-markdown-task-offset";

export type BlockView = {
  key: string;
  nodes: ChildNode[];
  /** Each task box with its offset from the block's start (null when it has none) and its label. */
  tasks: Array<[box: HTMLInputElement, offset: number | null, label: Element | null]>;
  /** Headings, elements with an id, and remote-image placeholders, in document order. */
  headings: HTMLElement[];
  idElements: Element[];
  images: Element[];
  /** Links by "#" (the footnote plugin's), and the elements already marked as links. */
  hashLinks: HTMLElement[];
  links: HTMLElement[];
};

/** Every element that one of the view's lists takes, in document order. */
const OF_NOTE = "h1, h2, h3, h4, h5, h6, [id], [data-markdown-image], input.task-list-item-checkbox, a[href^='#'], [role='link']";
const HEADING = /^H[1-6]$/;

/** A new block's elements, gathered in one query per top-level node. */
export function createBlockView(block: Pick<RenderedBlock, "key" | "html">, parse: HTMLTemplateElement): BlockView {
  parse.innerHTML = block.html;
  const nodes = [...parse.content.childNodes];
  const view: BlockView = { key: block.key, nodes, tasks: [], headings: [], idElements: [], images: [], hashLinks: [], links: [] };
  const note = (element: Element): void => {
    const tag = element.tagName;
    if (HEADING.test(tag)) view.headings.push(element as HTMLElement);
    if (element.hasAttribute("id")) view.idElements.push(element);
    if (element.hasAttribute("data-markdown-image")) view.images.push(element);
    if (tag === "INPUT" && element.classList.contains("task-list-item-checkbox")) {
      const box = element as HTMLInputElement;
      const label = box.id ? (box.parentElement?.querySelector(`label[for="${box.id}"]`) ?? null) : null;
      const offset = box.getAttribute(TASK_OFFSET);
      view.tasks.push([box, offset === null ? null : Number(offset), label]);
    }
    if (tag === "A" && element.getAttribute("href")?.startsWith("#")) view.hashLinks.push(element as HTMLElement);
    if (element.getAttribute("role") === "link") view.links.push(element as HTMLElement);
  };
  for (const node of nodes) {
    if (!(node instanceof Element)) continue;
    if (node.matches(OF_NOTE)) note(node);
    for (const element of node.querySelectorAll(OF_NOTE)) note(element);
  }
  return view;
}

