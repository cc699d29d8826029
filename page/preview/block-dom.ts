// Puts rendered blocks into the preview article, keeping the elements of
// every block whose HTML is unchanged and creating only the others. Task
// boxes carry offsets counted from their block's start in the HTML; here
// they get their offsets in the whole text.
import type { RenderedBlock } from "./block-render";

const TASK_OFFSET = "data-markdown-task-offset";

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

type ArticleState = { blocks: BlockView[]; nodes: number };

const articles = new WeakMap<HTMLElement, ArticleState>();

/** Every element that one of the view's lists takes, in document order. */
const OF_NOTE = "h1, h2, h3, h4, h5, h6, [id], [data-markdown-image], input.task-list-item-checkbox, a[href^='#'], [role='link']";
const HEADING = /^H[1-6]$/;

/** A new block's elements, gathered in one query per top-level node. */
function createBlockView(block: RenderedBlock, parse: HTMLTemplateElement): BlockView {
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

/** The kept state, unless someone else changed the article's content since. */
function keptState(article: HTMLElement): ArticleState | null {
  const state = articles.get(article);
  if (!state || state.nodes !== article.childNodes.length) return null;
  const first = state.blocks.find((block) => block.nodes.length > 0)?.nodes[0];
  return first === undefined || first === article.firstChild ? state : null;
}

/**
 * Makes the article show the blocks, one block per `next` call in document
 * order, so that a long document can be put in place over several tasks.
 * Each block keeps the elements of an unchanged block of the article or gets
 * new ones; until `finish`, the article holds the blocks placed so far
 * followed by the old blocks not taken, whose task boxes are disabled.
 */
export class BlockPatch {
  readonly views: BlockView[] = [];
  private readonly old: BlockView[];
  private readonly pool = new Map<string, BlockView[]>();
  private readonly taken = new Set<BlockView>();
  private readonly parse = document.createElement("template");
  private cursor: ChildNode | null;
  private count = 0;
  /** New blocks' nodes not yet in the article, and how many nodes the article got so far. */
  private readonly waiting = document.createDocumentFragment();
  private shown = 0;
  private taskNumber = 0;
  private ended = false;

  constructor(
    private readonly article: HTMLElement,
    private readonly blocks: readonly RenderedBlock[],
  ) {
    const kept = keptState(article);
    if (!kept) article.replaceChildren();
    this.old = kept?.blocks ?? [];
    for (const view of this.old) {
      const list = this.pool.get(view.key);
      if (list) list.push(view);
      else this.pool.set(view.key, [view]);
    }
    this.cursor = article.firstChild;
    // Until their block is placed again, the old boxes' offsets are those of the old text.
    for (const view of this.old) for (const [box, offset] of view.tasks) if (offset !== null) box.disabled = true;
  }

  get done(): boolean {
    return this.views.length >= this.blocks.length;
  }

  /**
   * Puts the next block in place; answers its view and whether it was
   * created now. Its task boxes get their offsets in the text and their ids.
   */
  next(): { view: BlockView; created: boolean } {
    const block = this.blocks[this.views.length]!;
    const kept = this.pool.get(block.key)?.shift();
    const view = kept ?? createBlockView(block, this.parse);
    if (kept) this.taken.add(kept);
    this.views.push(view);
    if (kept) this.flush();
    for (const node of view.nodes) {
      this.count += 1;
      if (!kept) this.waiting.append(node);
      else if (node === this.cursor) this.cursor = node.nextSibling;
      else this.article.insertBefore(node, this.cursor);
    }
    for (const [box, offset, label] of view.tasks) {
      const value = offset === null ? null : String(block.start + offset);
      if (value !== null && box.getAttribute(TASK_OFFSET) !== value) box.setAttribute(TASK_OFFSET, value);
      // Each block numbers its boxes from 0; in the document they count on.
      const id = `task-item-${this.taskNumber++}`;
      if (box.id !== id) {
        box.id = id;
        label?.setAttribute("for", id);
      }
    }
    return { view, created: kept === undefined };
  }

  /**
   * At the end of a slice: new blocks join the article in batches that grow
   * with it, so that the blocks already shown are laid out again only a few
   * times while a long document is built.
   */
  endSlice(): void {
    if (this.waiting.childNodes.length >= this.shown / 4) this.flush();
  }

  private flush(): void {
    this.shown += this.waiting.childNodes.length;
    this.article.insertBefore(this.waiting, this.cursor);
  }

  /** After the last block: the old blocks left over go. */
  finish(): void {
    this.flush();
    this.ended = true;
    for (const view of this.old) if (!this.taken.has(view)) for (const node of view.nodes) node.remove();
    articles.set(this.article, { blocks: this.views, nodes: this.count });
  }

  /** Stops before the end: the article's blocks as they stand stay known, for the next patch to keep. */
  abandon(): void {
    if (this.ended) return;
    this.flush();
    this.ended = true;
    const left = this.old.filter((view) => !this.taken.has(view));
    const nodes = left.reduce((sum, view) => sum + view.nodes.length, this.count);
    articles.set(this.article, { blocks: [...this.views, ...left], nodes });
  }
}
