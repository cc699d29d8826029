// The preview chunk, loaded on demand the first time a Markdown preview shows.
// It carries the parser with its plugins, KaTeX and KaTeX's stylesheet and
// fonts, and exports the preview's two operations.
import "katex/dist/katex.min.css";
import hljs from "highlight.js/lib/common";
import { ChevronRight, FileText, createElement } from "lucide";
import { invoke } from "../shell/bridge";
import { attachLinkActivation, type LinkTargets } from "./link-activation";
import { patchBlocks, type BlockView } from "./block-dom";
import { createBlockRenderer } from "./block-render";
import { applyLinkTarget } from "./link-rules";
import { createMarkdownRenderer } from "./markdown-renderer";
import { buildOutline, type OutlineIcons } from "./outline";
import { loadRemoteImages } from "./remote-images";

export type MarkdownPreviewResult = {
  hasOutline: boolean;
  images: Map<string, HTMLElement[]>;
};

export type TaskToggle = (offset: number, checked: boolean) => void;

const markdownRenderer = createMarkdownRenderer(hljs);
const renderBlocks = createBlockRenderer(markdownRenderer);

const icon = (node: typeof ChevronRight, name: string) => (): Element =>
  createElement(node, { class: `lucide lucide-${name}`, "aria-hidden": "true", focusable: "false" });

const outlineIcons: OutlineIcons = { chevron: icon(ChevronRight, "chevron-right"), document: icon(FileText, "file-text") };

/** What the elements of an article act on; kept elements read the newest. */
type ArticleHandlers = { onToggle: TaskToggle | undefined; targets: LinkTargets };

const handlersByArticle = new WeakMap<HTMLElement, ArticleHandlers>();

function handlersOf(documentElement: HTMLElement): ArticleHandlers {
  let handlers = handlersByArticle.get(documentElement);
  if (!handlers) {
    handlers = {
      onToggle: undefined,
      targets: {
        documentElement,
        slugs: new Map(),
        ids: new Map(),
        openWebLink: (url: string) => invoke("open_markdown_web_link", { url }),
      },
    };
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

function wireTaskBoxes(views: readonly BlockView[], created: readonly BlockView[], handlers: ArticleHandlers): void {
  for (const view of created) {
    for (const [box, offset] of view.tasks) {
      if (offset === null) continue;
      box.addEventListener("change", () => {
        handlers.onToggle?.(Number(box.getAttribute("data-markdown-task-offset")), box.checked);
      });
    }
  }
  const disabled = handlers.onToggle === undefined;
  for (const view of views) {
    for (const [box, offset] of view.tasks) if (offset !== null && box.disabled !== disabled) box.disabled = disabled;
  }
}

function createdElements(created: readonly BlockView[], selector: string): HTMLElement[] {
  const found: HTMLElement[] = [];
  for (const view of created) {
    for (const node of view.nodes) {
      if (!(node instanceof HTMLElement)) continue;
      if (node.matches(selector)) found.push(node);
      found.push(...node.querySelectorAll<HTMLElement>(selector));
    }
  }
  return found;
}

export function renderMarkdownPreview(
  text: string,
  documentElement: HTMLElement,
  outlineContainer: HTMLElement,
  folds: Set<string>,
  title: string,
  onToggleTask?: TaskToggle,
  autoExpandOutline?: boolean,
): MarkdownPreviewResult {
  const blocks = renderBlocks(text);
  if (autoExpandOutline !== undefined) folds.clear();
  const { views, created } = patchBlocks(documentElement, blocks);
  const images = collectImages(views);
  const handlers = handlersOf(documentElement);
  handlers.onToggle = onToggleTask;
  wireTaskBoxes(views, created, handlers);
  const headings = views.flatMap((view) => view.headings);
  const outline = buildOutline(documentElement, title, folds, autoExpandOutline, outlineIcons, headings);
  outlineContainer.replaceChildren(outline.tree);
  const ids = new Map<string, Element>();
  for (const view of views) for (const element of view.idElements) ids.set(element.id, element);
  for (const heading of headings) if (heading.id) ids.set(heading.id, heading);
  handlers.targets.slugs = outline.slugs;
  handlers.targets.ids = ids;
  for (const link of createdElements(created, "a[href^='#']")) {
    const target = link.getAttribute("href")!;
    link.removeAttribute("href");
    applyLinkTarget((name, value) => link.setAttribute(name, value), target);
  }
  for (const link of createdElements(created, "[role='link']")) attachLinkActivation(link, handlers.targets);
  return { hasOutline: outline.hasOutline, images };
}

export function loadMarkdownRemoteImages(images: ReadonlyMap<string, readonly HTMLElement[]>, signal: AbortSignal): Promise<void> {
  return loadRemoteImages(images, signal, (url) => invoke("fetch_markdown_image", { url }));
}
