// The preview chunk, loaded on demand the first time a Markdown preview shows.
// It carries the parser with its plugins, KaTeX and KaTeX's stylesheet and
// fonts, and exports the preview's two operations.
import "katex/dist/katex.min.css";
import hljs from "highlight.js/lib/common";
import { ChevronRight, FileText, createElement } from "lucide";
import { invoke } from "../shell/bridge";
import { attachLinkActivation } from "./link-activation";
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

const icon = (node: typeof ChevronRight, name: string) => (): Element =>
  createElement(node, { class: `lucide lucide-${name}`, "aria-hidden": "true", focusable: "false" });

const outlineIcons: OutlineIcons = { chevron: icon(ChevronRight, "chevron-right"), document: icon(FileText, "file-text") };

function collectImages(documentElement: HTMLElement): Map<string, HTMLElement[]> {
  const images = new Map<string, HTMLElement[]>();
  for (const placeholder of documentElement.querySelectorAll<HTMLElement>("span[data-markdown-image]")) {
    const url = placeholder.getAttribute("data-markdown-image")!;
    const list = images.get(url);
    if (list) list.push(placeholder);
    else images.set(url, [placeholder]);
  }
  return images;
}

function wireTaskBoxes(documentElement: HTMLElement, onToggle: TaskToggle | undefined): void {
  for (const box of documentElement.querySelectorAll<HTMLInputElement>("input[data-markdown-task-offset]")) {
    if (!onToggle) {
      box.disabled = true;
      continue;
    }
    const offset = Number(box.getAttribute("data-markdown-task-offset"));
    box.disabled = false;
    box.addEventListener("change", () => onToggle(offset, box.checked));
  }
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
  const html = markdownRenderer.render(text);
  if (autoExpandOutline !== undefined) folds.clear();
  documentElement.innerHTML = html;
  const images = collectImages(documentElement);
  wireTaskBoxes(documentElement, onToggleTask);
  const outline = buildOutline(documentElement, title, folds, autoExpandOutline, outlineIcons);
  outlineContainer.replaceChildren(outline.tree);
  const ids = new Map<string, Element>();
  for (const element of documentElement.querySelectorAll("[id]")) ids.set(element.id, element);
  for (const link of documentElement.querySelectorAll<HTMLAnchorElement>("a[href^='#']")) {
    const target = link.getAttribute("href")!;
    link.removeAttribute("href");
    applyLinkTarget((name, value) => link.setAttribute(name, value), target);
  }
  const targets = {
    documentElement,
    slugs: outline.slugs,
    ids,
    openWebLink: (url: string) => invoke("open_markdown_web_link", { url }),
  };
  for (const link of documentElement.querySelectorAll<HTMLElement>("[role='link']")) attachLinkActivation(link, targets);
  return { hasOutline: outline.hasOutline, images };
}

export function loadMarkdownRemoteImages(images: ReadonlyMap<string, readonly HTMLElement[]>, signal: AbortSignal): Promise<void> {
  return loadRemoteImages(images, signal, (url) => invoke("fetch_markdown_image", { url }));
}
