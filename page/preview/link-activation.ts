// What a click, a middle click or Enter on a preview link does: web links go
// to the native side, fragments scroll the preview to their target.
import type { Reveal } from "./outline";

/** What links act on; read at each activation, so a kept link follows later renders. */
export type LinkTargets = {
  slugs: { get(slug: string): Reveal | undefined };
  ids: { get(id: string): Reveal | undefined };
  openWebLink: (url: string) => Promise<unknown>;
};

/** What shows the target a fragment link points at, or null (a broken escape or no such target). */
function findFragmentTarget(link: Element, targets: LinkTargets): Reveal | null {
  let fragment: string;
  try {
    fragment = decodeURIComponent(link.getAttribute("data-markdown-fragment") ?? "");
  } catch {
    return null;
  }
  const idsOnly = link.classList.contains("footnote-backref") || link.closest(".footnote-ref") !== null;
  if (idsOnly) return targets.ids.get(fragment) ?? null;
  return targets.slugs.get(fragment) ?? targets.ids.get(fragment) ?? null;
}

function activate(link: HTMLElement, targets: LinkTargets): void {
  const url = link.getAttribute("data-markdown-url");
  if (url !== null) {
    targets.openWebLink(url).catch((error: unknown) => console.error("Failed to open Markdown link.", error));
    return;
  }
  findFragmentTarget(link, targets)?.();
}

export function attachLinkActivation(link: HTMLElement, targets: LinkTargets): void {
  link.addEventListener("click", (event) => {
    event.preventDefault();
    activate(link, targets);
  });
  link.addEventListener("auxclick", (event) => {
    if (event.button !== 1) return;
    event.preventDefault();
    activate(link, targets);
  });
  link.addEventListener("keydown", (event) => {
    if (event.key !== "Enter") return;
    event.preventDefault();
    if (!event.repeat) activate(link, targets);
  });
}
