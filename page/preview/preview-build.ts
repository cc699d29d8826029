// Puts rendered blocks into the preview article and builds the contents tree
// beside it, one block per step, so that a long document can be shown over
// several tasks; the last step wires what needs the whole document.
import { attachLinkActivation, type LinkTargets } from "./link-activation";
import { BlockPatch, type BlockView } from "./block-dom";
import type { RenderedBlock } from "./block-render";
import { applyLinkTarget } from "./link-rules";
import { OutlineBuilder, type OutlineIcons } from "./outline";

export type MarkdownPreviewResult = {
  hasOutline: boolean;
  images: Map<string, HTMLElement[]>;
};

type TaskToggle = (offset: number, checked: boolean) => void;

/** What the elements of an article act on; kept elements read the newest. */
type ArticleHandlers = { onToggle: TaskToggle | undefined; targets: LinkTargets };

const handlersByArticle = new WeakMap<HTMLElement, ArticleHandlers>();

function handlersOf(documentElement: HTMLElement, openWebLink: (url: string) => Promise<unknown>): ArticleHandlers {
  let handlers = handlersByArticle.get(documentElement);
  if (!handlers) {
    handlers = { onToggle: undefined, targets: { documentElement, slugs: new Map(), ids: new Map(), openWebLink } };
    handlersByArticle.set(documentElement, handlers);
  }
  return handlers;
}

/** Every remote image address of the document: waiting placeholders, and images already shown. */
function collectImages(views: readonly BlockView[]): Map<string, HTMLElement[]> {
  const images = new Map<string, HTMLElement[]>();
  for (const view of views) {
    for (const element of view.images) {
      const url = element.getAttribute("data-markdown-image")!;
      let list = images.get(url);
      if (!list) {
        list = [];
        images.set(url, list);
      }
      // A placeholder that was replaced by its image is no longer in the document.
      if (element.isConnected && element.tagName === "SPAN") list.push(element as HTMLElement);
    }
  }
  return images;
}

/** Where a preview is drawn and whom it tells: what the preview's caller gives. */
export type PreviewTarget = {
  /** Receives the rendered document. */
  documentElement: HTMLElement;
  /** Receives the contents tree's rows. */
  outlineContainer: HTMLElement;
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
};

/** The caller's target with the chunk's outline icons and its opener of web links. */
export type PreviewBuildTarget = PreviewTarget & {
  icons: OutlineIcons;
  openWebLink: (url: string) => Promise<unknown>;
};

export class PreviewBuild {
  private readonly patch: BlockPatch;
  private readonly outline: OutlineBuilder;
  private readonly handlers: ArticleHandlers;
  private readonly ids = new Map<string, Element>();

  constructor(
    blocks: readonly RenderedBlock[],
    private readonly target: PreviewBuildTarget,
  ) {
    const { documentElement, outlineContainer, folds, title, autoExpandOutline, icons } = target;
    if (autoExpandOutline !== undefined) folds.clear();
    this.patch = new BlockPatch(documentElement, blocks);
    this.outline = new OutlineBuilder(outlineContainer, documentElement, title, folds, autoExpandOutline, icons, target.onOutlineShown);
    this.handlers = handlersOf(documentElement, target.openWebLink);
    this.handlers.onToggle = target.onToggleTask;
    // Links find the headings and elements placed so far.
    this.handlers.targets.slugs = this.outline.slugs;
    this.handlers.targets.ids = this.ids;
  }

  /** Places the next block; answers false when every block is placed. */
  step(): boolean {
    if (this.patch.done) return false;
    const { view, created } = this.patch.next();
    const { handlers } = this;
    if (created) {
      for (const [box, offset] of view.tasks) {
        if (offset === null) continue;
        box.addEventListener("change", () => {
          handlers.onToggle?.(Number(box.getAttribute("data-markdown-task-offset")), box.checked);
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
    const disabled = this.target.onToggleTask === undefined;
    for (const [box, offset] of view.tasks) if (offset !== null && box.disabled !== disabled) box.disabled = disabled;
    for (const element of view.idElements) this.ids.set(element.id, element);
    for (const heading of view.headings) {
      this.outline.add(heading);
      if (heading.id) this.ids.set(heading.id, heading);
    }
    return true;
  }

  /** Ends a slice of steps: what they placed shows, now or with a later slice. */
  endSlice(): void {
    this.patch.endSlice();
  }

  /** Once every block is placed: the contents tree, the link targets and the images. */
  finish(): MarkdownPreviewResult {
    while (this.step());
    this.patch.finish();
    const outline = this.outline.finish();
    return { hasOutline: outline.hasOutline, images: collectImages(this.patch.views) };
  }

  /** Stops here; the next build of the article keeps what is in place. */
  abandon(): void {
    this.patch.abandon();
  }
}
