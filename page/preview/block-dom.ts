// The elements of one rendered block, made from its HTML, with the elements
// of note in it gathered once. A long list (a notes section of thousands of
// notes, a list of thousands of items) is put in place a part at a time:
// the web view laid out 20,000 notes put in at once for tens of seconds,
// and far faster as parts added at its end, each laid out in its own frame.
// A long block (such a list, also one inside others) is parsed a part at a
// time as well, from the offsets its render gives: the later parts of its
// HTML wait as text. So does the end of a long text (a formula's error box
// with its source).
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
   * Children of long lists not in their list yet, and the HTML of the later
   * parts of a long text, or of the block's parts not parsed yet;
   * `growBlockView` adds them.
   */
  pending: Array<Held | Parts>;
};

/** Children that wait for their element, then the HTML of the nodes that follow them in it. */
type Held = { parent: Element; children: ChildNode[]; html: string[] };
/** The HTML of a block's parts not parsed yet, and the elements open where the next begins (outermost first). */
type Parts = { open: Element[]; html: string[] };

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

/**
 * The mark's open elements, outermost first: the template's top-level one
 * first; the mark itself goes. None when the mark is at the top level.
 */
function takeMark(content: DocumentFragment): Element[] {
  const mark = content.querySelector("template[data-markdown-parts]");
  const open: Element[] = [];
  for (let element = mark?.parentElement; element; element = element.parentElement) open.unshift(element);
  mark?.remove();
  return open;
}

/** A new block's elements; of a block given in parts, the first part's. */
export function createBlockView(block: Pick<RenderedBlock, "key" | "html" | "parts">, parse: HTMLTemplateElement): BlockView {
  const { html, parts } = block;
  // The first part's open elements end where the HTML does; the nodes after them come with the last part.
  parse.innerHTML = parts ? html.slice(0, parts[0]) + PARTS_MARK : html;
  const open = parts ? takeMark(parse.content) : [];
  const nodes = [...parse.content.childNodes];
  const view: BlockView = { key: block.key, nodes, ...noneNoted(), pending: [] };
  noteElements(view, nodes);
  // Only a long block can hold a long list.
  if (html.length > LONG_LIST_CHILDREN * 20) holdLongLists(view);
  if (html.length > LONG_TEXT) holdLongTexts(view);
  if (parts && open.length > 0) {
    // Each part goes on to the next one's start; the last to the block's end.
    const texts = parts.slice(0, -1).map((start, index) => html.slice(start, index < parts.length - 2 ? parts[index + 1] : html.length));
    view.pending.push({ open, html: texts });
  }
  return view;
}

/**
 * Parses the next of the block's parts inside the elements open where it
 * begins, opened again around it, and puts its nodes in place: what it adds
 * to each open element, the deepest first (document order), and after the
 * block's last node what follows them all. Answers the nodes put in place.
 */
function parseNextPart(view: BlockView, parts: Parts, parse: HTMLTemplateElement, noted: NotedElements): ChildNode[] {
  const { open } = parts;
  const tags = open.map((element) => element.localName);
  parse.innerHTML = `${tags.map((tag) => `<${tag}>`).join("")}${parts.html.shift()!}${PARTS_MARK}`;
  const { content } = parse;
  const again: Element[] = [];
  for (let element = content.firstElementChild; again.length < open.length && element; element = element.firstElementChild) again.push(element);
  const nowOpen = takeMark(content);
  const added: ChildNode[] = [];
  for (let depth = open.length - 1; depth >= 0; depth -= 1) {
    const children = [...again[depth]!.childNodes];
    if (depth < open.length - 1) children.shift();
    open[depth]!.append(...children);
    added.push(...children);
  }
  const after = [...content.childNodes].slice(1);
  view.nodes.at(-1)?.after(...after);
  view.nodes.push(...after);
  added.push(...after);
  noteElements(noted, added);
  // The elements open now: those of before still open, then the new ones.
  let kept = 0;
  while (kept < nowOpen.length && kept < again.length && nowOpen[kept] === again[kept]) kept += 1;
  parts.open = [...open.slice(0, kept), ...nowOpen.slice(kept)];
  return added;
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
 * next part of a text's or the block's HTML (one at most) when the parsed
 * children before it are all in place; answers the nodes added and the
 * elements of note of the parts parsed.
 */
export function growBlockView(view: BlockView, count: number): { added: ChildNode[]; noted: NotedElements } {
  const added: ChildNode[] = [];
  const noted = noneNoted();
  let parsed = false;
  while (added.length < count && view.pending.length > 0) {
    const first = view.pending[0]!;
    if ("open" in first) {
      if (parsed) break;
      parsed = true;
      added.push(...parseNextPart(view, first, document.createElement("template"), noted));
      if (first.html.length === 0 || first.open.length === 0) view.pending.shift();
      continue;
    }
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
