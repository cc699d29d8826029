// Keeps in the preview article only the blocks near its visible part, with
// a spacer above and below them that stands for the others: the page lays
// out and paints what the screen needs, however long the document. A block
// once laid out keeps its measured height (per block source, at the width
// it was measured at); the others count with their estimate. While heights
// change, the block at the top of the view stays where it was on screen.
import { createBlockView, growBlockView, type BlockView, type NotedElements } from "./block-dom";
import { anchorAt, BlockHeights, blocksToPlace, scrollTopOf } from "./block-window";
import type { RenderedBlock } from "./block-render";
import { PART_ITEMS } from "./list-parts";

/** A block of the article's list with what its placing needs. */
export type ListedBlock = RenderedBlock & {
  /** Height before it is laid out. */
  estimate: number;
  /** How many headings and task boxes the blocks before it have. */
  headingBase: number;
  taskBase: number;
  /** Left from the text before an edit, until the new render reaches it. */
  stale: boolean;
};

export type WindowHooks = {
  /** A view made now: its listeners. */
  created(view: BlockView): void;
  /** A view put in the article for the block (again, or first). */
  placed(view: BlockView, block: ListedBlock): void;
  /** Nodes added to a placed view's long lists, and the elements of note of the parts parsed for them. */
  grown(view: BlockView, block: ListedBlock, added: readonly ChildNode[], noted: NotedElements): void;
};

/** Beyond the visible part, this many view heights are placed above and below. */
const MARGIN_SCREENS = 1;
const MIN_MARGIN = 600;
/** Rounds of placing and measuring within one update, when measured heights differ from estimates. */
const ROUNDS = 4;
const HEIGHT_CACHE_LIMIT = 200_000;
/** Children added to a placed block's long lists per frame (a note or an item and the line break after it are two): a part of a list's HTML. */
export const LIST_PART = 2 * PART_ITEMS;

type Placed = { block: ListedBlock; view: BlockView };

function firstElement(view: BlockView): Element | null {
  for (const node of view.nodes) if (node instanceof Element) return node;
  return null;
}

function createSpacer(): HTMLDivElement {
  const spacer = document.createElement("div");
  spacer.className = "markdown-block-spacer";
  spacer.setAttribute("aria-hidden", "true");
  spacer.style.height = "0px";
  spacer.style.margin = "0";
  return spacer;
}

export class ArticleWindow {
  readonly heights = new BlockHeights();
  private list: readonly ListedBlock[] = [];
  private placed: Placed[] = [];
  private readonly topSpacer = createSpacer();
  private readonly bottomSpacer = createSpacer();
  private readonly parse = document.createElement("template");
  /** Measured heights by block key at `measuredWidth`, and those of the width before (the contents tree shown or hidden). */
  private measured = new Map<string, number>();
  private measuredWidth = -1;
  private previous = { width: -1, measured: new Map<string, number>() };
  /** The index of the first placed block, and the top margin that block showed last. */
  private firstIndex = 0;
  private firstGap = 0;
  private frame = 0;
  private growFrame = 0;
  /**
   * A block's element scrolled to that waits for its part of a long list, or
   * for the parts below it that the view needs to scroll it up to its place
   * (found again in the block's view of the moment); `scrollTop` is where the
   * last scroll to it left the view, none before the first.
   */
  private revealing: { index: number; find: (view: BlockView) => Element | null; scrollTop: number | null } | null = null;
  /** The view's scroll position and height at the last update (before any: the window's height). */
  private lastScrollTop = 0;
  private lastViewHeight = 0;

  constructor(
    private readonly article: HTMLElement,
    private hooks: WindowHooks,
  ) {
    article.addEventListener("scroll", () => this.schedule(), { passive: true });
    if (typeof ResizeObserver !== "undefined") new ResizeObserver(() => this.schedule()).observe(article);
  }

  setHooks(hooks: WindowHooks): void {
    this.hooks = hooks;
  }

  /** Whether the article still holds what the window put there (nobody emptied it since). */
  get attached(): boolean {
    return this.topSpacer.parentNode === this.article && this.bottomSpacer.parentNode === this.article;
  }

  /** The blocks in the article now, in order. */
  get placedBlocks(): readonly Placed[] {
    return this.placed;
  }

  /** The list from `from` on changed (blocks before it are the same objects as before). */
  setList(list: readonly ListedBlock[], from: number): void {
    this.list = list;
    const heights = this.heights;
    // The block at the view's top keeps its place when blocks above it change.
    const anchor = this.attached && heights.count > 0 ? anchorAt(heights, this.article.scrollTop) : null;
    heights.truncate(from);
    for (let index = heights.count; index < list.length; index += 1) {
      const block = list[index]!;
      const known = this.measured.get(block.key);
      heights.push(known ?? block.estimate, known !== undefined);
    }
    if (anchor && anchor.index >= from && anchor.index < list.length) {
      this.setSpacers();
      this.article.scrollTop = scrollTopOf(heights, anchor);
    }
    this.schedule();
  }

  /**
   * Places the blocks for the view as it was at the last update, by the
   * heights known now, without reading the layout (which would lay out the
   * page in the middle of a task, and again in the frame); they are
   * measured at the next frame.
   */
  placeNow(): void {
    if (!this.attached) this.reset();
    const viewHeight = this.lastViewHeight || (typeof window === "undefined" ? 0 : window.innerHeight);
    const margin = Math.max(MIN_MARGIN, viewHeight * MARGIN_SCREENS);
    const range = blocksToPlace(this.heights, this.lastScrollTop, viewHeight, margin);
    this.place(range.first, range.end);
    this.setSpacers();
    this.schedule();
  }

  /** Places and measures on the next frame. */
  schedule(): void {
    if (this.frame !== 0 || typeof requestAnimationFrame === "undefined") return;
    this.frame = requestAnimationFrame(() => {
      this.frame = 0;
      this.update();
    });
  }

  /** Places the blocks for the article's scroll position now, measures them and keeps the view's top in place. */
  update(): void {
    const { article } = this;
    if (!this.attached) this.reset();
    const laidOut = article.isConnected && article.clientHeight > 0;
    if (laidOut) this.checkWidth();
    for (let round = 0; round < ROUNDS; round += 1) {
      const anchor = this.anchorElement();
      const anchorTop = anchor?.getBoundingClientRect().top ?? 0;
      const viewHeight = article.clientHeight;
      const margin = Math.max(MIN_MARGIN, viewHeight * MARGIN_SCREENS);
      const { scrollTop } = article;
      if (laidOut) {
        this.lastScrollTop = scrollTop;
        this.lastViewHeight = viewHeight;
      }
      const range = blocksToPlace(this.heights, scrollTop, viewHeight, margin);
      const changed = this.place(range.first, range.end);
      this.setSpacers();
      if (!laidOut) return;
      const remeasured = this.measure();
      if (anchor?.isConnected) {
        const shift = anchor.getBoundingClientRect().top - anchorTop;
        if (shift !== 0) article.scrollTop += shift;
      }
      if (!changed && !remeasured) break;
    }
    this.scheduleGrowth();
  }

  /** The long lists of the placed blocks get their next part at the next frame. */
  private scheduleGrowth(): void {
    if (this.growFrame !== 0 || typeof requestAnimationFrame === "undefined") return;
    if (!this.placed.some(({ view }) => view.pending.length > 0)) return;
    this.growFrame = requestAnimationFrame(() => {
      this.growFrame = 0;
      this.grow();
    });
  }

  /** One part more of the first placed block's long lists that waits; measured, and scrolled to if it holds the element revealed. */
  private grow(): void {
    const entry = this.placed.find(({ view }) => view.pending.length > 0);
    if (!entry) return;
    // Scrolled elsewhere since the element was scrolled to: the view stays where it was taken.
    const { revealing } = this;
    if (revealing?.scrollTop != null && revealing.scrollTop !== this.article.scrollTop) this.revealing = null;
    const { added, noted } = growBlockView(entry.view, LIST_PART);
    this.hooks.grown(entry.view, entry.block, added, noted);
    const view = this.revealedView();
    const target = view ? this.revealing!.find(view) : null;
    // Scrolled to before the heights are measured again: those may move the view's top away from its block.
    if (target?.isConnected) this.scrollToRevealed(target);
    else this.update();
  }

  private revealedView(): BlockView | null {
    if (!this.revealing) return null;
    return this.placed[this.revealing.index - this.firstIndex]?.view ?? null;
  }

  /**
   * Scrolls the element revealed to 18 px below the view's top. Near the end
   * of its list's parts in place the view may not reach that far yet: then
   * it is scrolled to again as the next parts come.
   */
  private scrollToRevealed(target: Element): void {
    const { article } = this;
    const offset = target.getBoundingClientRect().top - article.getBoundingClientRect().top;
    const wanted = article.scrollTop + offset - 18;
    article.scrollTop = wanted;
    const short = article.scrollTop < wanted - 1;
    this.update();
    const waiting = short && (this.revealedView()?.pending.length ?? 0) > 0;
    this.revealing = waiting ? { ...this.revealing!, scrollTop: article.scrollTop } : null;
  }

  /**
   * Scrolls so that the block shows at the top, placed and measured; `find`
   * picks the element inside it to show, which is then scrolled to 18 px
   * below the view's top (once it is in place, in a long list).
   */
  reveal(index: number, find: (view: BlockView) => Element | null = firstElement): void {
    if (index < 0 || index >= this.list.length) return;
    const { article } = this;
    article.scrollTop = scrollTopOf(this.heights, { index, offset: 0 });
    this.update();
    // One in a part of a long list that is not in place yet (or a block that measured
    // otherwise than estimated and went out of the window) is scrolled to once it is.
    this.revealing = { index, find, scrollTop: null };
    const view = this.revealedView();
    const target = view ? find(view) : null;
    if (target?.isConnected) this.scrollToRevealed(target);
  }

  private reset(): void {
    for (const { view } of this.placed) for (const node of view.nodes) node.remove();
    this.placed = [];
    this.lastScrollTop = 0;
    this.article.replaceChildren(this.topSpacer, this.bottomSpacer);
  }

  /** A new width makes every height an estimate again, or the one measured at that width before. */
  private checkWidth(): void {
    const width = this.article.clientWidth;
    if (width === this.measuredWidth) return;
    const first = this.measuredWidth < 0;
    const measured = this.previous.width === width ? this.previous.measured : new Map<string, number>();
    this.previous = { width: this.measuredWidth, measured: this.measured };
    this.measured = measured;
    this.measuredWidth = width;
    if (first) return;
    const anchor = anchorAt(this.heights, this.article.scrollTop);
    for (let index = 0; index < this.list.length; index += 1) {
      const block = this.list[index]!;
      const known = measured.get(block.key);
      this.heights.set(index, known ?? block.estimate, known !== undefined);
    }
    this.setSpacers();
    this.article.scrollTop = scrollTopOf(this.heights, anchor);
  }

  /** The first placed block's element that reaches below the view's top. */
  private anchorElement(): Element | null {
    const top = this.article.getBoundingClientRect().top;
    for (const { view } of this.placed) {
      const element = firstElement(view);
      if (element && element.getBoundingClientRect().bottom > top) return element;
    }
    return null;
  }

  /** Puts the blocks [first, end) in the article; answers whether anything changed. */
  private place(first: number, end: number): boolean {
    const old = this.placed;
    const byBlock = new Map<ListedBlock, BlockView>();
    const byKey = new Map<string, BlockView[]>();
    for (const { block, view } of old) {
      byBlock.set(block, view);
      const list = byKey.get(view.key);
      if (list) list.push(view);
      else byKey.set(view.key, [view]);
    }
    const taken = new Set<BlockView>();
    const next: Placed[] = [];
    for (let index = first; index < end; index += 1) {
      const block = this.list[index]!;
      let view = byBlock.get(block);
      if (view && taken.has(view)) view = undefined;
      view ??= byKey.get(block.key)?.find((candidate) => !taken.has(candidate));
      if (!view) {
        view = createBlockView(block, this.parse);
        this.hooks.created(view);
      }
      taken.add(view);
      next.push({ block, view });
    }
    const same = next.length === old.length && next.every((entry, index) => entry.block === old[index]!.block && entry.view === old[index]!.view);
    this.firstIndex = first;
    if (same) return false;
    for (const { view } of old) if (!taken.has(view)) for (const node of view.nodes) node.remove();
    let cursor: ChildNode | null = this.topSpacer.nextSibling;
    for (const { view } of next) {
      for (const node of view.nodes) {
        if (node === cursor) cursor = node.nextSibling;
        else this.article.insertBefore(node, cursor);
      }
    }
    this.placed = next;
    this.firstIndex = first;
    for (const { block, view } of next) this.hooks.placed(view, block);
    return true;
  }

  private setSpacers(): void {
    const { firstIndex } = this;
    const top = this.heights.top(firstIndex);
    this.topSpacer.style.height = `${Math.max(0, top - (firstIndex > 0 ? this.firstGap : 0))}px`;
    this.bottomSpacer.style.height = `${Math.max(0, this.heights.total - this.heights.top(firstIndex + this.placed.length))}px`;
  }

  /** Reads the placed blocks' heights; answers whether any differed from what was counted. */
  private measure(): boolean {
    const { placed } = this;
    if (placed.length === 0) return false;
    const { firstIndex } = this;
    const tops = placed.map(({ view }) => firstElement(view)?.getBoundingClientRect().top ?? null);
    const bottom = this.bottomSpacer.getBoundingClientRect().top;
    let changed = false;
    let nextTop = bottom;
    for (let position = placed.length - 1; position >= 0; position -= 1) {
      const top = tops[position] ?? nextTop;
      const height = Math.max(0, nextTop - top);
      nextTop = top;
      const index = firstIndex + position;
      const { key } = placed[position]!.block;
      if (this.heights.heightOf(index) !== height || !this.heights.isMeasured(index)) {
        changed ||= this.heights.heightOf(index) !== height;
        this.heights.set(index, height);
      }
      if (this.measured.size >= HEIGHT_CACHE_LIMIT) this.measured.delete(this.measured.keys().next().value!);
      this.measured.set(key, height);
    }
    // The gap between the top spacer and the first block is the block's top margin: the spacer leaves it out.
    this.firstGap = Math.max(0, (tops[0] ?? bottom) - this.topSpacer.getBoundingClientRect().bottom);
    this.setSpacers();
    return changed;
  }

}
