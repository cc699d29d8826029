// The elements of one rendered block, made from its HTML, with the elements
// of note in it gathered once. A long list (a notes section of thousands of
// notes, a list of thousands of items) is put in place a part at a time:
// the web view laid out 20,000 notes put in at once for tens of seconds,
// and far faster as parts added at its end, each laid out in its own frame.
// A block that is such a list is parsed a part at a time as well, from the
// offsets its render gives: the later parts of its HTML wait as text. So
// does the end of a long text (a formula's error box with its source).
import type { RenderedBlock } from "./block-render";
import { FIRST_ITEMS } from "./list-parts";

export const TASK_OFFSET = "data-markdown-task-offset";

/** The elements of note of a view, or of the part of it parsed last, in document order. */
export type NotedElements = {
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

export type BlockView = NotedElements & {
  key: string;
  nodes: ChildNode[];
  /**
   * Children of long lists not in their list yet, and after them the HTML
   * of the list's parts not parsed yet (or of the later parts of a long
   * text); `growBlockView` adds them.
   */
  pending: Array<{ parent: Element; children: ChildNode[]; html: string[] }>;
};

/** A list with more children than this keeps this many at first (the items of a list's first parse); the rest follow a part at a time. */
export const LONG_LIST_CHILDREN = 2 * FIRST_ITEMS;
const LIST = "ol, ul, dl, tbody";
/** A text longer than this that ends its element keeps this much at first; the rest follows this much a frame. */
export const LONG_TEXT = 8000;

/** Every element that one of the view's lists takes, in document order. */
const OF_NOTE = "h1, h2, h3, h4, h5, h6, [id], [data-markdown-image], input.task-list-item-checkbox, a[href^='#'], [role='link']";
const HEADING = /^H[1-6]$/;

const noneNoted = (): NotedElements => ({ tasks: [], headings: [], idElements: [], images: [], hashLinks: [], links: [] });

/** Gathers the elements of note in `nodes` into `noted`, in one query per top-level node. */
function noteElements(noted: NotedElements, nodes: readonly ChildNode[]): void {
  const note = (element: Element): void => {
    const tag = element.tagName;
    if (HEADING.test(tag)) noted.headings.push(element as HTMLElement);
    if (element.hasAttribute("id")) noted.idElements.push(element);
    if (element.hasAttribute("data-markdown-image")) noted.images.push(element);
    if (tag === "INPUT" && element.classList.contains("task-list-item-checkbox")) {
      const box = element as HTMLInputElement;
      const label = box.id ? (box.parentElement?.querySelector(`label[for="${box.id}"]`) ?? null) : null;
      const offset = box.getAttribute(TASK_OFFSET);
      noted.tasks.push([box, offset === null ? null : Number(offset), label]);
    }
    if (tag === "A" && element.getAttribute("href")?.startsWith("#")) noted.hashLinks.push(element as HTMLElement);
    if (element.getAttribute("role") === "link") noted.links.push(element as HTMLElement);
  };
  for (const node of nodes) {
    if (!(node instanceof Element)) continue;
    if (node.matches(OF_NOTE)) note(node);
    for (const element of node.querySelectorAll(OF_NOTE)) note(element);
  }
}

/** Stands in the first parse for the list's parts that wait (parsed Markdown holds no template of its own). */
const PARTS_MARK = "<template data-markdown-parts></template>";

/** A new block's elements; of a block given in parts, the first part's. */
export function createBlockView(block: Pick<RenderedBlock, "key" | "html" | "parts">, parse: HTMLTemplateElement): BlockView {
  const { html, parts } = block;
  parse.innerHTML = parts ? html.slice(0, parts[0]) + PARTS_MARK + html.slice(parts.at(-1)) : html;
  const nodes = [...parse.content.childNodes];
  const view: BlockView = { key: block.key, nodes, ...noneNoted(), pending: [] };
  noteElements(view, nodes);
  let mark: Element | null = null;
  if (parts) for (const node of nodes) if (!mark && node instanceof Element) mark = node.querySelector("template[data-markdown-parts]");
  const partsParent = mark?.parentElement;
  mark?.remove();
  // Only a long block can hold a long list.
  if (html.length > LONG_LIST_CHILDREN * 20) holdLongLists(view);
  if (html.length > LONG_TEXT) holdLongTexts(view);
  if (parts && partsParent) {
    const texts = parts.slice(1).map((end, index) => html.slice(parts[index], end));
    view.pending.push({ parent: partsParent, children: [], html: texts });
  }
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
      view.pending.push({ parent: list, children, html: [] });
    }
  }
}

/** `at`, or one before it where `at` would part a UTF-16 pair; the text's end past it. */
function cutAt(text: string, at: number): number {
  if (at >= text.length) return text.length;
  const before = text.charCodeAt(at - 1);
  return before >= 0xd800 && before <= 0xdbff ? at - 1 : at;
}

const escapeText = (text: string): string => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");

/**
 * Holds the end of each long text that is the last child of its element (a
 * formula's error box with a source of 100 KB took tens of milliseconds of
 * layout): its later parts wait as HTML, one parsed and put in place a frame.
 */
function holdLongTexts(view: BlockView): void {
  for (const node of view.nodes) {
    const walker = document.createTreeWalker(node, NodeFilter.SHOW_TEXT);
    const long: Text[] = [];
    for (let text = walker.currentNode; text; text = walker.nextNode()!) {
      if (text instanceof Text && text.length > LONG_TEXT && text.parentElement && text.nextSibling === null) long.push(text);
    }
    for (const text of long) {
      const { data } = text;
      const parts: string[] = [];
      for (let start = cutAt(data, LONG_TEXT); start < data.length; ) {
        const end = cutAt(data, start + LONG_TEXT);
        parts.push(escapeText(data.slice(start, end)));
        start = end;
      }
      text.data = data.slice(0, cutAt(data, LONG_TEXT));
      view.pending.push({ parent: text.parentElement!, children: [], html: parts });
    }
  }
}

/**
 * Adds up to `count` of the children that wait to their lists, parsing the
 * next part of a list's HTML (one at most) when its parsed children are all in place;
 * answers the nodes added and the elements of note of the parts parsed.
 */
export function growBlockView(view: BlockView, count: number): { added: ChildNode[]; noted: NotedElements } {
  const added: ChildNode[] = [];
  const noted = noneNoted();
  let parsed = false;
  while (added.length < count && view.pending.length > 0) {
    const first = view.pending[0]!;
    if (first.children.length === 0 && first.html.length > 0) {
      // One part of HTML a call: a part of a long text is one node, and as much layout as a list's part.
      if (parsed) break;
      parsed = true;
      const parse = document.createElement("template");
      parse.innerHTML = first.html.shift()!;
      first.children = [...parse.content.childNodes];
      noteElements(noted, first.children);
    }
    const part = first.children.splice(0, count - added.length);
    first.parent.append(...part);
    added.push(...part);
    if (first.children.length === 0 && first.html.length === 0) view.pending.shift();
  }
  for (const key of Object.keys(noted) as Array<keyof NotedElements>) (view[key] as unknown[]).push(...noted[key]);
  return { added, noted };
}
