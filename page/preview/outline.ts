// The contents tree beside the preview: one row per non-empty heading,
// nested by level, with fold buttons whose state the caller keeps. Only the
// rows near the tree's view are elements, between two spacers that stand
// for the others, so a tree of many thousand headings costs what a screen
// of rows costs, while it is built and after.
import { OutlineRows, rowsBetween, rowTops, type RowHeights, type RowRange } from "./outline-rows";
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

/** A heading with a row: its number among all headings, its text, its fold key and what shows it. */
type Entry = { number: number; text: string; key: string; reveal: Reveal };

type OpenList = { owner: number; list: ParentNode };

/** A row's elements, made when it is first drawn and kept while it stays near the view. */
type RowParts = { row: HTMLDivElement; link: HTMLButtonElement; toggle: HTMLButtonElement | null };

/** Row heights until the rows are laid out: the default theme's. */
const DEFAULT_HEIGHTS: RowHeights = { plain: 20, parent: 20 };
/** Beyond the view, this many pixels of rows are drawn above and below; a scroll past half of it draws again. */
const MARGIN = 800;
/** Without a laid-out view (hidden, or no layout at all), the first rows drawn. */
const UNLAID_ROWS = 200;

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

function createSpacer(): HTMLLIElement {
  const spacer = document.createElement("li");
  spacer.className = "markdown-outline-spacer";
  spacer.setAttribute("aria-hidden", "true");
  spacer.style.height = "0px";
  return spacer;
}

/** The builder whose tree a view shows, per view: its scroll and size changes draw that tree's rows. */
const shownIn = new WeakMap<HTMLElement, { builder: OutlineBuilder | null }>();

/**
 * Builds the contents tree one heading at a time, in document order, in
 * place: the container shows the tree from its first heading on, and the
 * rows near the view are drawn at the next frame as headings come.
 */
export class OutlineBuilder {
  private root = document.createElement("ul");
  private headings = document.createElement("ul");
  private readonly slugTable = new SlugTable<Reveal>();
  private rows = new OutlineRows();
  private entries: Entry[] = [];
  private number = 0;
  private shown = false;
  /** The shown rows (indexes into the entries) and their tops, null when the rows or folds changed since. */
  private layout: { rows: number[]; tops: number[] } | null = null;
  private heights: RowHeights = DEFAULT_HEIGHTS;
  /** The shown rows drawn now, and the elements of their headings. */
  private drawn: RowRange = { first: 0, end: 0 };
  private parts = new Map<number, RowParts>();
  private readonly topSpacer = createSpacer();
  private readonly bottomSpacer = createSpacer();
  /** The entry whose row was last chosen. */
  private current = -1;
  private frame = 0;

  constructor(
    private readonly container: HTMLElement,
    private readonly documentElement: HTMLElement,
    private readonly title: string,
    private readonly folds: Set<string>,
    private readonly autoExpand: boolean | undefined,
    private readonly icons: OutlineIcons,
    /** Called when the tree gets its first heading and shows in the container. */
    private readonly onShown: () => void = () => {},
    /** The element the tree scrolls in. */
    private readonly view: HTMLElement = container,
  ) {
    this.headings.id = "markdown-document-headings";
    if (!shownIn.has(view)) {
      const shown = { builder: null as OutlineBuilder | null };
      shownIn.set(view, shown);
      const schedule = (): void => shown.builder?.viewChanged();
      view.addEventListener("scroll", schedule, { passive: true });
      if (typeof ResizeObserver !== "undefined") new ResizeObserver(schedule).observe(view);
    }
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
    this.rows = new OutlineRows();
    this.entries = [];
    this.number = 0;
    this.shown = false;
    this.layout = null;
    this.drawn = { first: 0, end: 0 };
    this.drawnStale = true;
    this.viewMoved = true;
    this.viewSpan = null;
    this.parts = new Map();
    this.current = -1;
  }

  /** The document's next heading: its level, its text (an empty one gets no row) and what shows it. */
  add(level: number, text: string, reveal: Reveal): void {
    this.number += 1;
    if (text === "") return;
    const number = this.number;
    this.slugTable.claim(text, reveal);
    const index = this.rows.add(level);
    const parent = this.rows.parentOf(index);
    // A heading's first child makes it a parent: folded from the start when auto-expand is off.
    if (parent >= 0 && parent === index - 1 && this.autoExpand === false) this.folds.add(this.entries[parent]!.key);
    this.entries.push({ number, text, key: `${headingId(number)}:${text}`, reveal });
    this.extendLayout(index);
    if (!this.shown) this.show();
    this.schedule();
  }

  /** The document-title row over the headings, in the container. */
  private show(): void {
    this.shown = true;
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
    shownIn.get(this.view)!.builder = this;
    this.onShown();
  }

  /** The tree of every heading added, its rows near the view drawn; with none, the container holds an empty list. */
  finish(): OutlineResult {
    const hasOutline = this.entries.length > 0;
    if (hasOutline) this.draw();
    else this.container.replaceChildren(this.root);
    return { tree: this.root, slugs: this.slugs, hasOutline };
  }

  /** Draws the rows for the view on the next frame. */
  schedule(): void {
    if (this.frame !== 0 || !this.shown) return;
    if (typeof requestAnimationFrame === "undefined") return this.draw();
    this.frame = requestAnimationFrame(() => {
      this.frame = 0;
      this.draw();
    });
  }

  /** The view scrolled or changed its size: its rows are found again at the next frame. */
  viewChanged(): void {
    this.viewMoved = true;
    this.schedule();
  }

  /** A heading added at the end: a shown one extends the shown rows, unless it changes a row's height. */
  private extendLayout(index: number): void {
    const { layout, rows } = this;
    if (!layout) return;
    const parent = rows.parentOf(index);
    if (parent >= 0 && parent === index - 1) {
      // Its parent gets a fold button now.
      if (this.parts.has(parent)) this.drawnStale = true;
      if (this.heights.parent !== this.heights.plain) {
        this.layout = null;
        return;
      }
    }
    for (let up = parent; up >= 0; up = rows.parentOf(up)) if (this.folds.has(this.entries[up]!.key)) return;
    layout.rows.push(index);
    layout.tops.push(layout.tops[layout.tops.length - 1]! + this.heights.plain);
  }

  private shownLayout(): { rows: number[]; tops: number[] } {
    if (!this.layout) {
      const rows = this.rows.shownRows((index) => this.folds.has(this.entries[index]!.key));
      this.layout = { rows, tops: rowTops(rows, this.rows, this.heights) };
    }
    return this.layout;
  }

  /** The shown rows the view needs now: those within the margin around it, or the first ones without a layout. */
  private wanted(tops: readonly number[]): RowRange {
    const { view } = this;
    const count = tops.length - 1;
    if (!view.isConnected || view.clientHeight === 0) {
      this.viewSpan = null;
      return { first: 0, end: Math.min(count, UNLAID_ROWS) };
    }
    const listTop = this.headings.getBoundingClientRect().top - view.getBoundingClientRect().top + view.scrollTop;
    const drawn = this.drawn;
    const from = view.scrollTop - listTop;
    const to = from + view.clientHeight;
    this.viewSpan = { from, to };
    // Rows drawn far enough around the view stay: a small scroll draws nothing.
    if (drawn.end > drawn.first && drawn.end <= count) {
      const top = tops[drawn.first]!;
      const bottom = tops[drawn.end]!;
      const reachesTop = drawn.first === 0 || top <= from - MARGIN / 2;
      const reachesBottom = drawn.end === count || bottom >= to + MARGIN / 2;
      if (reachesTop && reachesBottom && !this.drawnStale) return drawn;
    }
    return rowsBetween(tops, from - MARGIN, to + MARGIN);
  }

  /** Whether the drawn rows no longer match the shown rows (folded, measured or given a fold button since). */
  private drawnStale = true;
  /** Whether the view scrolled or changed size since the rows were drawn for it. */
  private viewMoved = true;
  /** The part of the rows the view showed at the last drawing (from the first row's top), null without a layout. */
  private viewSpan: { from: number; to: number } | null = null;

  /** Rows added far below the view need no drawing: the spacer under the drawn rows grows, and nothing is read from the layout. */
  private onlyGrown(tops: readonly number[]): boolean {
    const { drawn, viewSpan } = this;
    if (this.drawnStale || this.viewMoved || !viewSpan || drawn.end <= drawn.first) return false;
    if (tops[drawn.end]! < viewSpan.to + MARGIN / 2) return false;
    this.bottomSpacer.style.height = `${tops[tops.length - 1]! - tops[drawn.end]!}px`;
    return true;
  }

  /** Puts the rows the view needs in the tree, nested under the lists of their parents. */
  private draw(): void {
    if (this.frame !== 0) {
      cancelAnimationFrame(this.frame);
      this.frame = 0;
    }
    if (!this.shown) return;
    for (let round = 0; round < 2; round += 1) {
      const stale = this.layout === null;
      const { rows, tops } = this.shownLayout();
      if (stale) this.drawnStale = true;
      if (this.onlyGrown(tops)) return;
      const range = this.wanted(tops);
      this.viewMoved = false;
      if (!this.drawnStale && range.first === this.drawn.first && range.end === this.drawn.end) return;
      this.drawRows(rows, tops, range);
      if (!this.measure(rows, range)) return;
    }
  }

  private drawRows(rows: readonly number[], tops: readonly number[], range: RowRange): void {
    const focused = document.activeElement;
    const refocus = focused instanceof HTMLElement && this.headings.contains(focused) ? focused : null;
    const tree = this.rows;
    const parts = new Map<number, RowParts>();
    this.topSpacer.style.height = `${tops[range.first]}px`;
    this.bottomSpacer.style.height = `${tops[tops.length - 1]! - tops[range.end]!}px`;
    const content = document.createDocumentFragment();
    content.append(this.topSpacer);
    /** The lists open at the last row drawn, outermost first, with the heading that owns each (-1: the tree's own). */
    const open: OpenList[] = [{ owner: -1, list: content }];
    for (let position = range.first; position < range.end; position += 1) {
      const index = rows[position]!;
      while (open.length > 1 && !tree.holds(open[open.length - 1]!.owner, index)) open.pop();
      // Parents drawn above the view: their lists, without their rows, so the row sits at its depth.
      const missing: number[] = [];
      for (let parent = tree.parentOf(index); parent !== open[open.length - 1]!.owner; parent = tree.parentOf(parent)) missing.push(parent);
      for (const parent of missing.reverse()) this.openList(parent, document.createElement("li"), open);
      const item = document.createElement("li");
      item.append(this.partsOf(index, parts).row);
      open[open.length - 1]!.list.append(item);
      if (tree.hasChildren(index)) this.openList(index, item, open);
    }
    content.append(this.bottomSpacer);
    this.headings.replaceChildren(content);
    this.parts = parts;
    this.drawn = range;
    this.drawnStale = false;
    if (refocus?.isConnected) refocus.focus({ preventScroll: true });
  }

  /** Opens the children's list of a parent heading in its item (put in the open list when it is new), hidden when folded. */
  private openList(parent: number, item: HTMLLIElement, open: OpenList[]): void {
    const list = document.createElement("ul");
    list.id = `markdown-children-${this.entries[parent + 1]!.number}`;
    list.hidden = this.folds.has(this.entries[parent]!.key);
    if (!item.parentNode) open[open.length - 1]!.list.append(item);
    item.append(list);
    open.push({ owner: parent, list });
  }

  /** A row's elements: kept from the last drawing, or made now. */
  private partsOf(index: number, parts: Map<number, RowParts>): RowParts {
    let row = this.parts.get(index);
    if (!row) {
      const entry = this.entries[index]!;
      const made = createRow("markdown-outline-row", "markdown-outline-link");
      const link = made.button;
      link.textContent = entry.text;
      link.title = entry.text;
      link.setAttribute("aria-controls", headingId(entry.number));
      link.addEventListener("click", () => this.choose(index));
      row = { row: made.row, link, toggle: null };
    }
    if (this.rows.hasChildren(index)) {
      row.toggle ??= this.createToggle(index, row.row);
      const folded = this.folds.has(this.entries[index]!.key);
      row.toggle.setAttribute("aria-controls", `markdown-children-${this.entries[index + 1]!.number}`);
      row.toggle.setAttribute("aria-expanded", String(!folded));
    }
    if (index === this.current) row.link.setAttribute("aria-current", "location");
    else row.link.removeAttribute("aria-current");
    parts.set(index, row);
    return row;
  }

  private createToggle(index: number, row: HTMLDivElement): HTMLButtonElement {
    const entry = this.entries[index]!;
    const button = document.createElement("button");
    button.type = "button";
    button.className = "markdown-outline-toggle";
    // Labelled by the parent row's text, which is its link's.
    button.setAttribute("aria-label", entry.text);
    button.append(this.icons.chevron());
    button.addEventListener("click", () => {
      if (this.folds.has(entry.key)) this.folds.delete(entry.key);
      else this.folds.add(entry.key);
      this.layout = null;
      this.draw();
    });
    row.prepend(button);
    return button;
  }

  /** A row chosen: it is marked as the current one and its heading shown. */
  private choose(index: number): void {
    for (const current of this.root.querySelectorAll("[aria-current]")) current.removeAttribute("aria-current");
    this.current = index;
    this.parts.get(index)?.link.setAttribute("aria-current", "location");
    this.entries[index]!.reveal();
  }

  /** Reads the drawn rows' heights; answers whether they differ from those the tops were counted with. */
  private measure(rows: readonly number[], range: RowRange): boolean {
    if (!this.view.isConnected || this.view.clientHeight === 0) return false;
    const heights = { ...this.heights };
    const seen = { plain: false, parent: false };
    for (let position = range.first; position < range.end && !(seen.plain && seen.parent); position += 1) {
      const index = rows[position]!;
      const kind = this.rows.hasChildren(index) ? "parent" : "plain";
      if (seen[kind]) continue;
      seen[kind] = true;
      heights[kind] = this.parts.get(index)!.row.getBoundingClientRect().height;
    }
    if (heights.plain === this.heights.plain && heights.parent === this.heights.parent) return false;
    this.heights = heights;
    this.layout = null;
    return true;
  }
}
