// The parser on the page's thread, for a page without the preview's worker.
import { highlighter } from "../editor";
import { createBlockRenderer, type BlockRenderer } from "./block-render";
import { createMarkdownRenderer } from "./markdown-renderer";

export function createPageRenderer(): BlockRenderer {
  return createBlockRenderer(createMarkdownRenderer(highlighter()));
}
