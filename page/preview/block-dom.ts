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
};

type ArticleState = { blocks: BlockView[]; nodes: number };

const articles = new WeakMap<HTMLElement, ArticleState>();

function createBlockView(block: RenderedBlock, parse: HTMLTemplateElement): BlockView {
  parse.innerHTML = block.html;
  const nodes = [...parse.content.childNodes];
  const tasks: BlockView["tasks"] = [];
  const headings: HTMLElement[] = [];
  const idElements: Element[] = [];
  const images: Element[] = [];
  const collect = <T extends Element>(node: Element, selector: string, into: T[]): void => {
    if (node.matches(selector)) into.push(node as T);
    into.push(...node.querySelectorAll<T>(selector));
  };
  for (const node of nodes) {
    if (!(node instanceof Element)) continue;
    collect(node, "h1, h2, h3, h4, h5, h6", headings);
    collect(node, "[id]", idElements);
    collect(node, "[data-markdown-image]", images);
    for (const box of node.querySelectorAll<HTMLInputElement>("input.task-list-item-checkbox")) {
      const label = box.id ? (box.parentElement?.querySelector(`label[for="${box.id}"]`) ?? null) : null;
      const offset = box.getAttribute(TASK_OFFSET);
      tasks.push([box, offset === null ? null : Number(offset), label]);
    }
  }
  return { key: block.key, nodes, tasks, headings, idElements, images };
}

/** The kept state, unless someone else changed the article's content since. */
function keptState(article: HTMLElement): ArticleState | null {
  const state = articles.get(article);
  if (!state || state.nodes !== article.childNodes.length) return null;
  const first = state.blocks.find((block) => block.nodes.length > 0)?.nodes[0];
  return first === undefined || first === article.firstChild ? state : null;
}

/**
 * Makes the article show the blocks; answers the views of all blocks in
 * order and those that were created by this call (the others were kept).
 */
export function patchBlocks(article: HTMLElement, blocks: readonly RenderedBlock[]): { views: BlockView[]; created: BlockView[] } {
  const old = keptState(article);
  if (!old) article.replaceChildren();
  const pool = new Map<string, BlockView[]>();
  for (const view of old?.blocks ?? []) {
    const list = pool.get(view.key);
    if (list) list.push(view);
    else pool.set(view.key, [view]);
  }
  const parse = document.createElement("template");
  const created: BlockView[] = [];
  const views = blocks.map((block) => {
    const kept = pool.get(block.key)?.shift();
    if (kept) return kept;
    const view = createBlockView(block, parse);
    created.push(view);
    return view;
  });
  for (const list of pool.values()) for (const view of list) for (const node of view.nodes) node.remove();
  let cursor: ChildNode | null = article.firstChild;
  let count = 0;
  for (const view of views) {
    for (const node of view.nodes) {
      count += 1;
      if (node === cursor) cursor = cursor.nextSibling;
      else article.insertBefore(node, cursor);
    }
  }
  let taskNumber = 0;
  views.forEach((view, index) => {
    const start = blocks[index]!.start;
    for (const [box, offset, label] of view.tasks) {
      const value = offset === null ? null : String(start + offset);
      if (value !== null && box.getAttribute(TASK_OFFSET) !== value) box.setAttribute(TASK_OFFSET, value);
      // Each block numbers its boxes from 0; in the document they count on.
      const id = `task-item-${taskNumber++}`;
      if (box.id !== id) {
        box.id = id;
        label?.setAttribute("for", id);
      }
    }
  });
  articles.set(article, { blocks: views, nodes: count });
  return { views, created };
}
