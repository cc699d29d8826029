// Builds a preview from rendered blocks as they come: the article's list of
// blocks (placed near the screen by its window), and the contents tree
// beside it, one block per step, so that a long document is shown over
// several tasks. Headings, task boxes and remote images of the whole
// document are found in the blocks' HTML, not in the article.
import { setAttr } from "../ui";
import { ArticleWindow, type ListedBlock } from "./article-window";
import { TASK_OFFSET, type BlockView, type NotedElements } from "./block-dom";
import type { RenderedBlock } from "./block-render";
import { estimateBlockHeight } from "./block-window";
import { attachLinkActivation, type LinkTargets } from "./link-activation";
import { applyLinkTarget } from "./link-rules";
import { headingId, headingText, OutlineBuilder, scrollToTarget, type OutlineIcons, type Reveal } from "./outline";

export type MarkdownPreviewResult = {
  hasOutline: boolean;
  /** Every remote image address of the document, with its placeholders placed now. */
  images: Map<string, HTMLElement[]>;
};

type TaskToggle = (offset: number, checked: boolean) => void;

/** What the elements of an article act on; kept elements read the newest. */
type ArticleHandlers = { onToggle: TaskToggle | undefined; targets: LinkTargets };

/** Per article: its window, the list it shows and what its elements act on. */
type ArticleState = { window: ArticleWindow; list: readonly ListedBlock[]; handlers: ArticleHandlers };

const articles = new WeakMap<HTMLElement, ArticleState>();

/** Where a preview is drawn and whom it tells: what the preview's caller gives. */
export type PreviewTarget = {
  /** Receives the rendered document. */
  documentElement: HTMLElement;
  /** Receives the contents tree's rows. */
  outlineContainer: HTMLElement;
  /** The element the contents tree scrolls in; none: its container. */
  outlineView?: HTMLElement;
  /** The slugs of the folded headings, kept between builds. */
  folds: Set<string>;
  /** The tree's top row. */
  title: string;
  /** Called when a task box is ticked; none: the boxes are read-only. */
  onToggleTask?: TaskToggle;
  /** Given: the folds are cleared and every heading expanded (true) or folded (false). */
  autoExpandOutline?: boolean;
  /** Called when the contents tree gets its first heading and shows. */
  onOutlineShown?: () => void;
  /** Called with the remote-image placeholders of blocks placed after the build finished (scrolled to). */
  onImagesPlaced?: (images: Map<string, HTMLElement[]>) => void;
};

/** The caller's target with the chunk's outline icons and its opener of web links. */
export type PreviewBuildTarget = PreviewTarget & {
  icons: OutlineIcons;
  openWebLink: (url: string) => Promise<unknown>;
};

const HEADING_TAG = /<h[1-6][\s>]/g;
/** A heading's HTML in a block's (text in it is escaped, so its end tag is the first of its name). */
const HEADING_HTML = /<h([1-6])[\s>][\s\S]*?<\/h\1>/g;
/** Headings put in the tree per step: a block of thousands parsed whole for them held the page for seconds. */
const HEADINGS_PER_STEP = 100;
const TASK_BOX = /<input [^>]*class="task-list-item-checkbox"/g;
const IMAGE = /data-markdown-image="([^"]*)"/g;
/** An element's id in a block's HTML; task boxes are left out, as they are numbered again when placed. */
const ELEMENT_ID = /<(?!input[\s>])[a-z][^>]*?\sid="([^"]*)"/g;
const ENTITY = /&(amp|lt|gt|quot|#39);/g;
const ENTITIES: Record<string, string> = { amp: "&", lt: "<", gt: ">", quot: '"', "#39": "'" };

/** A block's source: its key ends with it. */
const sourceOf = (block: RenderedBlock): string => block.key.slice(block.key.lastIndexOf("\u0001") + 1);

const countOf = (html: string, pattern: RegExp): number => html.match(pattern)?.length ?? 0;

/** Row metrics for the estimates: the article's text column at its default size. */
const ROW_HEIGHT = 24;
const BLOCK_GAP = 16;
const CHAR_WIDTH = 7.5;
const COLUMN_WIDTH = 760;

function stateOf(documentElement: HTMLElement, openWebLink: (url: string) => Promise<unknown>): ArticleState {
  let state = articles.get(documentElement);
  if (!state) {
    const handlers: ArticleHandlers = { onToggle: undefined, targets: { slugs: new Map(), ids: new Map(), openWebLink } };
    state = { window: new ArticleWindow(documentElement, { created: () => {}, placed: () => {}, grown: () => {} }), list: [], handlers };
    articles.set(documentElement, state);
  }
  return state;
}

function imagesOf(views: Iterable<Pick<BlockView, "images">>): Map<string, HTMLElement[]> {
  const images = new Map<string, HTMLElement[]>();
  for (const view of views) {
    for (const element of view.images) {
      // A placeholder that was replaced by its image is no longer in the document.
      if (!element.isConnected || element.tagName !== "SPAN") continue;
      const url = element.getAttribute("data-markdown-image")!;
      const list = images.get(url);
      if (list) list.push(element as HTMLElement);
      else images.set(url, [element as HTMLElement]);
    }
  }
  return images;
}

export class PreviewBuild {
  private readonly state: ArticleState;
  private readonly outline: OutlineBuilder;
  private readonly handlers: ArticleHandlers;
  private readonly headingIds = new Map<string, Reveal>();
  /** Ids of the elements placed, and of those in the blocks' HTML (shown with their block, wherever it is). */
  private readonly elementIds = new Map<string, Reveal>();
  private readonly documentIds = new Map<string, Reveal>();
  /** The new text's blocks received so far, and the old list's blocks after them (stale). */
  private readonly blocks: ListedBlock[] = [];
  /** The blocks received, of which `blocks` lists the first ones; the first index that changed since the list was last shown. */
  private received: readonly RenderedBlock[] = [];
  private changedFrom = Infinity;
  private readonly oldTail: ListedBlock[];
  /** How many blocks have their headings in the tree and their remote images in `imageUrls`. */
  private indexed = 0;
  /** Of the block after those, begun: where in its HTML the next heading is looked for, and its number in the block. */
  private headingSearch: { at: number; ordinal: number } | null = null;
  /** The remote-image addresses of the blocks stepped, in document order. */
  private readonly imageUrls = new Set<string>();
  /** How many of the new text's blocks the list shows. */
  private shownNew = 0;
  private readonly charsPerRow: number;
  private finished = false;
  private ended = false;

  constructor(private readonly target: PreviewBuildTarget) {
    const { documentElement, outlineContainer, outlineView, folds, title, autoExpandOutline, icons } = target;
    if (autoExpandOutline !== undefined) folds.clear();
    this.state = stateOf(documentElement, target.openWebLink);
    // Until the new render reaches them, the old blocks stay, with their task boxes disabled.
    this.oldTail = this.state.window.attached ? this.state.list.map((block) => ({ ...block, stale: true })) : [];
    this.outline = new OutlineBuilder(outlineContainer, documentElement, title, folds, autoExpandOutline, icons, target.onOutlineShown, outlineView);
    this.handlers = this.state.handlers;
    this.handlers.onToggle = target.onToggleTask;
    // Links read the article's targets at each activation, so a view kept from an earlier build follows this one.
    const { headingIds, documentIds, elementIds } = this;
    Object.assign(this.handlers.targets, {
      slugs: this.outline.slugs,
      ids: { get: (id: string) => headingIds.get(id) ?? documentIds.get(id) ?? elementIds.get(id) },
      openWebLink: target.openWebLink,
    });
    const width = Math.min(COLUMN_WIDTH, documentElement.clientWidth || COLUMN_WIDTH);
    this.charsPerRow = Math.max(20, Math.floor(width / CHAR_WIDTH));
    this.state.window.setHooks({
      created: (view) => this.wire(view),
      placed: (view, block) => this.placed(view, block),
      grown: (view, block, added, noted) => this.grown(view, block, added, noted),
    });
  }

  /** The blocks of the new text so far: every one from `from` on is new. All of them are put in the list now. */
  addBlocks(blocks: readonly RenderedBlock[], from: number): void {
    this.receive(blocks, from);
    this.grow(Infinity);
  }

  /**
   * The blocks of the new text so far (every one from `from` on is new),
   * put in the list by `grow`: a part of thousands of blocks listed at once
   * held the page for hundreds of milliseconds. `blocks` is read as it is
   * when `grow` runs (the source grows the same list with its next parts).
   */
  receive(blocks: readonly RenderedBlock[], from: number): void {
    const list = this.blocks;
    list.length = Math.min(from, list.length);
    // A block whose headings went into the tree, all or some, left the list.
    if (this.indexed > list.length || (this.headingSearch && this.indexed >= list.length)) this.restartOutline();
    this.received = blocks;
    this.changedFrom = Math.min(this.changedFrom, from);
  }

  /**
   * Puts received blocks in the list until `deadline` (on the clock of
   * `performance.now()`; one block at least) and shows the list; answers
   * whether received blocks are left.
   */
  grow(deadline: number): boolean {
    const list = this.blocks;
    const source = this.received;
    if (list.length >= source.length && this.changedFrom === Infinity) return false;
    for (let index = list.length; index < source.length; ) {
      const block = source[index]!;
      const before = list[index - 1];
      list.push({
        ...block,
        estimate: estimateBlockHeight(sourceOf(block), this.charsPerRow, ROW_HEIGHT, BLOCK_GAP),
        headingBase: before ? before.headingBase + countOf(before.html, HEADING_TAG) : 0,
        taskBase: before ? before.taskBase + countOf(before.html, TASK_BOX) : 0,
        stale: false,
      });
      index += 1;
      if (performance.now() >= deadline) break;
    }
    this.showList(Math.min(this.changedFrom, this.shownNew));
    this.changedFrom = Infinity;
    return list.length < source.length;
  }

  private showList(from: number): void {
    const list = this.finished ? this.blocks : [...this.blocks, ...this.oldTail.slice(this.blocks.length)];
    this.shownNew = this.blocks.length;
    this.state.list = list;
    this.state.window.setList(list, from);
    if (this.state.window.placedBlocks.length === 0) this.state.window.placeNow();
  }

  /** A render that started again from an earlier block: the tree is built again. */
  private restartOutline(): void {
    this.indexed = 0;
    this.headingSearch = null;
    this.imageUrls.clear();
    this.headingIds.clear();
    this.documentIds.clear();
    this.outline.clear();
  }

  /**
   * Puts the next received block's headings in the tree and notes its
   * images, a part of its headings a call; answers false when every
   * received block has been.
   */
  step(): boolean {
    const index = this.indexed;
    const block = this.blocks[index];
    if (!block) return false;
    if (!this.headingSearch) {
      this.noteTargets(block, index);
      this.headingSearch = { at: 0, ordinal: 0 };
    }
    if (!this.addHeadings(block, index, this.headingSearch)) {
      this.indexed += 1;
      this.headingSearch = null;
    }
    return true;
  }

  /** The block's remote images and the ids of its elements, which links reach wherever the block is. */
  private noteTargets(block: ListedBlock, index: number): void {
    if (block.html.includes("data-markdown-image")) {
      for (const match of block.html.matchAll(IMAGE)) this.imageUrls.add(match[1]!.replace(ENTITY, (_, name: string) => ENTITIES[name]!));
    }
    if (block.html.includes(' id="')) {
      for (const match of block.html.matchAll(ELEMENT_ID)) {
        const id = match[1]!.replace(ENTITY, (_, name: string) => ENTITIES[name]!);
        this.documentIds.set(id, () => this.state.window.reveal(index, (view) => view.idElements.find((element) => element.id === id) ?? null));
      }
    }
  }

  /** Puts the block's next headings in the tree, parsed alone; answers whether there may be more. */
  private addHeadings(block: ListedBlock, index: number, search: { at: number; ordinal: number }): boolean {
    const pattern = new RegExp(HEADING_HTML.source, "g");
    pattern.lastIndex = search.at;
    const found: string[] = [];
    for (let match = pattern.exec(block.html); match; match = found.length < HEADINGS_PER_STEP ? pattern.exec(block.html) : null) found.push(match[0]);
    if (found.length === 0) return false;
    search.at = pattern.lastIndex;
    const parse = document.createElement("template");
    parse.innerHTML = found.join("");
    const from = search.ordinal;
    parse.content.querySelectorAll<HTMLElement>("h1, h2, h3, h4, h5, h6").forEach((heading, position) => {
      const ordinal = from + position;
      const reveal = (): void => this.state.window.reveal(index, (view) => view.headings[ordinal] ?? null);
      const number = block.headingBase + ordinal + 1;
      this.headingIds.set(headingId(number), reveal);
      this.outline.add(Number(heading.tagName.slice(1)), headingText(heading), reveal);
    });
    search.ordinal += found.length;
    return found.length === HEADINGS_PER_STEP;
  }

  /** The new text's blocks have all come: the old ones left over go. */
  endOfBlocks(): void {
    this.finished = true;
    this.showList(this.blocks.length);
  }

  /** Once every block has come and been stepped: the contents tree and the images. */
  finish(): MarkdownPreviewResult {
    this.grow(Infinity);
    while (this.step());
    if (!this.finished) this.endOfBlocks();
    this.ended = true;
    this.state.window.update();
    const outline = this.outline.finish();
    const placed = this.state.window.placedBlocks.map((entry) => entry.view);
    const images = imagesOf(placed);
    for (const url of this.imageUrls) if (!images.has(url)) images.set(url, []);
    return { hasOutline: outline.hasOutline, images };
  }

  /** Stops here; the next build of the article keeps what is in place. */
  abandon(): void {
    this.ended = true;
  }

  /** Elements made now (a view's, or those of a part of its list parsed later): its task boxes edit the source, its links act. */
  private wire(view: NotedElements): void {
    const { handlers } = this;
    for (const [box, offset] of view.tasks) {
      if (offset === null) continue;
      box.addEventListener("change", () => {
        handlers.onToggle?.(Number(box.getAttribute(TASK_OFFSET)), box.checked);
      });
    }
    // The footnote plugin's references and back-references link by "#".
    const links = new Set(view.links);
    for (const link of view.hashLinks) {
      const target = link.getAttribute("href")!;
      link.removeAttribute("href");
      applyLinkTarget((name, value) => link.setAttribute(name, value), target);
      if (link.getAttribute("role") === "link") links.add(link);
    }
    for (const link of links) attachLinkActivation(link, handlers.targets);
  }

  /** A view put in the article: its boxes' offsets in the text and ids, its headings' ids. */
  private placed(view: BlockView, block: ListedBlock): void {
    this.placeElements(view, block, 0, 0);
    if (this.ended && view.images.length > 0) this.imagesPlaced(view.images);
  }

  /** Elements of a placed view, the first of them its task box number `taskFrom` and heading number `headingFrom` (from 0). */
  private placeElements(noted: NotedElements, block: ListedBlock, taskFrom: number, headingFrom: number): void {
    const disabled = block.stale || this.target.onToggleTask === undefined;
    noted.tasks.forEach(([box, offset, label], index) => {
      const value = offset === null ? null : String(block.start + offset);
      if (value !== null) setAttr(box, TASK_OFFSET, value);
      // Each block numbers its boxes from 0; in the document they count on.
      const id = `task-item-${block.taskBase + taskFrom + index}`;
      if (box.id !== id) {
        box.id = id;
        label?.setAttribute("for", id);
      }
      if (offset !== null && box.disabled !== disabled) box.disabled = disabled;
    });
    noted.headings.forEach((heading, index) => {
      if (headingText(heading) !== "") heading.id = headingId(block.headingBase + headingFrom + index + 1);
    });
    const { documentElement } = this.target;
    for (const element of noted.idElements) this.elementIds.set(element.id, () => scrollToTarget(documentElement, element));
  }

  /**
   * Nodes added to a placed view's long list: the elements of the parts
   * parsed for them act and are numbered as the view's first ones; the
   * remote images among the nodes, after the build, load as a placed block's do.
   */
  private grown(view: BlockView, block: ListedBlock, added: readonly ChildNode[], noted: NotedElements): void {
    this.wire(noted);
    this.placeElements(noted, block, view.tasks.length - noted.tasks.length, view.headings.length - noted.headings.length);
    if (!this.ended || view.images.length === 0) return;
    this.imagesPlaced(view.images.filter((image) => added.some((node) => node.contains(image))));
  }

  private imagesPlaced(elements: Element[]): void {
    const images = imagesOf([{ images: elements }]);
    if (images.size > 0) this.target.onImagesPlaced?.(images);
  }
}
