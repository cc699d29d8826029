// The preview chunk, loaded on demand the first time a Markdown preview shows.
// It carries KaTeX's stylesheet and fonts and exports the preview's
// operations. The parser renders in a worker of its own; this thread loads
// it (a chunk of its own again, about 400 KB to compile) only when there is
// no worker.
import "katex/dist/katex.min.css";
import { ChevronRight, FileText, createElement } from "lucide";
import { invoke } from "../shell";
import type { BlockRenderer } from "./block-render";
import { BlockSource, nextTask, type BlockWorker } from "./block-source";
import type { OutlineIcons } from "./outline";
import { PreviewBuild, type MarkdownPreviewResult, type PreviewBuildTarget, type PreviewTarget } from "./preview-build";
import { loadRemoteImages } from "./remote-images";

export type { MarkdownPreviewResult, PreviewTarget } from "./preview-build";

/** How long one slice of a build may hold the page's thread, in ms: half a frame. */
const SLICE_MS = 8;

let pageRenderer: Promise<BlockRenderer> | null = null;
const renderHere = async (text: string) => {
  pageRenderer ??= import("./page-renderer").then(({ createPageRenderer }) => createPageRenderer());
  return (await pageRenderer)(text);
};
const blockSource = new BlockSource(
  renderHere,
  typeof Worker === "undefined" ? null : () => new Worker(new URL("./render-worker.ts", import.meta.url)) as unknown as BlockWorker,
);

const icon = (node: typeof ChevronRight, name: string) => (): Element =>
  createElement(node, { class: `lucide lucide-${name}`, "aria-hidden": "true", focusable: "false" });

const outlineIcons: OutlineIcons = { chevron: icon(ChevronRight, "chevron-right"), document: icon(FileText, "file-text") };

const openWebLink = (url: string) => invoke("open_markdown_web_link", { url });

/** The caller's target with the chunk's icons and web-link opener. */
export function buildTarget(target: PreviewTarget): PreviewBuildTarget {
  return { ...target, icons: outlineIcons, openWebLink };
}

export type PreviewRun = {
  /** The result once the preview shows the text; null when the run was cancelled first. Parser errors reject it. */
  result: Promise<MarkdownPreviewResult | null>;
  /** Stops the run where it is; what it has put in place is kept for the next. */
  cancel(): void;
};


export type PreviewRunOptions = {
  /** How long one slice may hold the page's thread, in ms. */
  slice?: number;
};

/**
 * As `renderMarkdownPreview`, but the text is parsed off the page's thread,
 * its blocks come in parts, and the blocks and the tree's rows are put in
 * place in short slices, so the page answers throughout and the first
 * screen shows early.
 */
export function startMarkdownPreview(text: string, target: PreviewTarget, { slice = SLICE_MS }: PreviewRunOptions = {}): PreviewRun {
  let cancelled = false;
  const build = new PreviewBuild(buildTarget(target));
  let wake: (() => void) | null = null;
  const rouse = (): void => {
    wake?.();
    wake = null;
  };
  let rendered = false;
  const rendering = blockSource
    .render(text, (blocks, from) => {
      if (cancelled) return;
      build.receive(blocks, from);
      rouse();
    })
    .then((blocks) => {
      rendered = blocks !== null;
      if (blocks === null) cancelled = true;
      rouse();
    });
  const run = async (): Promise<MarkdownPreviewResult | null> => {
    for (;;) {
      const end = performance.now() + slice;
      let more = true;
      // The received blocks go into the list first, then their headings into the tree.
      do {
        const left = build.grow(end);
        more = build.step() || left;
      } while (more && performance.now() < end);
      if (cancelled) return null;
      if (!more && rendered) return build.finish();
      if (more) await nextTask();
      else await new Promise<void>((resolve) => (wake = resolve));
      if (cancelled) return null;
    }
  };
  return {
    result: Promise.all([run(), rendering]).then(([result]) => result),
    cancel() {
      if (cancelled) return;
      cancelled = true;
      build.abandon();
      rouse();
    },
  };
}

/** Loads the images; `replies` keeps the answer for each address, so that a later load (after a rebuild) fetches it no more. */
export function loadMarkdownRemoteImages(
  images: ReadonlyMap<string, readonly HTMLElement[]>,
  signal: AbortSignal,
  replies: Map<string, Promise<unknown>>,
): Promise<void> {
  return loadRemoteImages(images, signal, (url) => {
    let reply = replies.get(url);
    if (!reply) {
      reply = invoke("fetch_markdown_image", { url });
      replies.set(url, reply);
      // A failed fetch is tried again by the next load.
      reply.catch(() => {
        if (replies.get(url) === reply) replies.delete(url);
      });
    }
    return reply;
  });
}
