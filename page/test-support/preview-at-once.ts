// The preview of a text rendered and built at once on this thread: what the
// sliced build from the worker's parts must end as.
import hljs from "highlight.js/lib/common";
import { createBlockRenderer } from "../preview/block-render";
import { createMarkdownRenderer } from "../preview/markdown-renderer";
import { buildTarget } from "../preview/markdown-preview";
import { PreviewBuild, type MarkdownPreviewResult, type PreviewTarget } from "../preview/preview-build";

const renderBlocks = createBlockRenderer(createMarkdownRenderer(hljs));

/** Renders the text into the target's document element and its contents tree into its outline container, at once. */
export function renderMarkdownPreview(text: string, target: PreviewTarget): MarkdownPreviewResult {
  const build = new PreviewBuild(buildTarget(target));
  build.addBlocks(renderBlocks(text), 0);
  return build.finish();
}
