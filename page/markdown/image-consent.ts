// The remote-image question: asked once per document path and set of image
// addresses, listing the hosts that would be contacted; images load only
// after a yes.
import { el } from "../ui";
import type { EditorTab } from "../editor";
import { imageConsentByTab, markdownState } from "./state";

export type RemoteImages = ReadonlyMap<string, readonly HTMLElement[]>;
export type ImageLoader = (images: RemoteImages, signal: AbortSignal) => Promise<void>;

/** The question's key: the path and the sorted distinct image addresses, as JSON. */
function imageConsentKey(path: string | null, urls: Iterable<string>): string {
  return JSON.stringify([path, [...new Set(urls)].sort()]);
}

/** The distinct hosts of the addresses, in the order of the sorted addresses. */
function imageHosts(urls: Iterable<string>): string[] {
  const hosts = new Set<string>();
  for (const url of [...new Set(urls)].sort()) {
    try {
      hosts.add(new URL(url).host);
    } catch {
      // Placeholders only carry parsed web addresses; nothing to list otherwise.
    }
  }
  return [...hosts];
}

function dialog(): HTMLDialogElement {
  return el<HTMLDialogElement>("markdown-image-dialog");
}

/** Drops an unanswered question and stops a running image load. */
export function dropImageQuestion(): void {
  markdownState.pendingImageConsent = null;
  if (dialog().open) dialog().close();
  markdownState.imageLoadController?.abort();
  markdownState.imageLoadController = null;
}

/** The placeholders in the document now: a long one holds only the blocks near the screen. */
function shownPlaceholders(): Map<string, HTMLElement[]> {
  const images = new Map<string, HTMLElement[]>();
  for (const placeholder of el("markdown-document").querySelectorAll<HTMLElement>("span[data-markdown-image]")) {
    const url = placeholder.getAttribute("data-markdown-image")!;
    const list = images.get(url);
    if (list) list.push(placeholder);
    else images.set(url, [placeholder]);
  }
  return images;
}

function startImageLoad(load: ImageLoader): void {
  const waiting = shownPlaceholders();
  if (waiting.size === 0) return;
  const controller = new AbortController();
  markdownState.imageLoadController = controller;
  void load(waiting, controller.signal);
}

/** Images of blocks shown later (scrolled to): loaded when the document's images were allowed. */
export function loadShownImages(tab: EditorTab, images: RemoteImages, load: ImageLoader): void {
  if (imageConsentByTab.get(tab)?.approved !== true) return;
  const controller = markdownState.imageLoadController ?? new AbortController();
  markdownState.imageLoadController = controller;
  void load(images, controller.signal);
}

export function answerImageConsent(approved: boolean): void {
  const answer = markdownState.pendingImageConsent;
  markdownState.pendingImageConsent = null;
  if (dialog().open) dialog().close();
  answer?.(approved);
}

function openImageDialog(urls: Iterable<string>): void {
  const list = el("markdown-image-hosts");
  list.replaceChildren(
    ...imageHosts(urls).map((host) => {
      const item = document.createElement("li");
      item.textContent = host;
      return item;
    }),
  );
  dialog().showModal();
  el("markdown-image-no").focus();
}

/** Loads the images at once when this document was allowed, asks when it was never asked. */
export function askImageConsent(tab: EditorTab, images: RemoteImages, load: ImageLoader): void {
  if (images.size === 0) {
    imageConsentByTab.delete(tab);
    return;
  }
  const key = imageConsentKey(tab.path, images.keys());
  const known = imageConsentByTab.get(tab);
  if (known?.urls === key) {
    if (known.approved) startImageLoad(load);
    return;
  }
  markdownState.pendingImageConsent = (approved) => {
    imageConsentByTab.set(tab, { urls: key, approved });
    if (approved) startImageLoad(load);
  };
  openImageDialog(images.keys());
}

export function wireImageConsentDialog(): void {
  el("markdown-image-no").addEventListener("click", () => answerImageConsent(false));
  el("markdown-image-yes").addEventListener("click", () => answerImageConsent(true));
  dialog().addEventListener("cancel", (event) => {
    event.preventDefault();
    answerImageConsent(false);
  });
}
