// The elements of one rendered block, made from its HTML, with the elements
// of note in it gathered once. A long list (a notes section of thousands of
// notes, a list of thousands of items) is put in place a part at a time:
// the web view laid out 20,000 notes put in at once for tens of seconds,
// and far faster as parts added at its end, each laid out in its own frame.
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
  /** Children of long lists not in their list yet, in document order; `growBlockView` adds them. */
  pending: Array<{ parent: Element; children: ChildNode[] }>;
};

/** A list with more children than this keeps this many at first; the rest follow a part at a time. */
export const LONG_LIST_CHILDREN = 400;
const LIST = "ol, ul, dl, tbody";

/** Every element that one of the view's lists takes, in document order. */
const OF_NOTE = "h1, h2, h3, h4, h5, h6, [id], [data-markdown-image], input.task-list-item-checkbox, a[href^='#'], [role='link']";
const HEADING = /^H[1-6]$/;

/** A new block's elements, gathered in one query per top-level node. */
export function createBlockView(block: Pick<RenderedBlock, "key" | "html">, parse: HTMLTemplateElement): BlockView {
  parse.innerHTML = block.html;
  const nodes = [...parse.content.childNodes];
  const view: BlockView = { key: block.key, nodes, tasks: [], headings: [], idElements: [], images: [], hashLinks: [], links: [], pending: [] };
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
  // Only a long block can hold a long list.
  if (block.html.length > LONG_LIST_CHILDREN * 20) holdLongLists(view);
  return view;
}

function holdLongLists(view: BlockView): void {
  for (const node of view.nodes) {
    if (!(node instanceof Element)) continue;
    const lists = node.matches(LIST) ? [node, ...node.querySelectorAll(LIST)] : [...node.querySelectorAll(LIST)];
    for (const list of lists) {
      // A list inside the part of another that waits comes with that part.
      if (!node.contains(list)) continue;
      if (list.childNodes.length <= LONG_LIST_CHILDREN) continue;
      const children = [...list.childNodes].slice(LONG_LIST_CHILDREN);
      for (const child of children) child.remove();
      view.pending.push({ parent: list, children });
    }
  }
}

/** Adds up to `count` of the children that wait to their lists; answers the nodes added. */
export function growBlockView(view: BlockView, count: number): ChildNode[] {
  const added: ChildNode[] = [];
  while (added.length < count && view.pending.length > 0) {
    const first = view.pending[0]!;
    const part = first.children.splice(0, count - added.length);
    first.parent.append(...part);
    added.push(...part);
    if (first.children.length === 0) view.pending.shift();
  }
  return added;
}

