// The preview's worker: parses and renders Markdown texts into blocks off
// the page's thread. Texts that arrive while one renders wait, and only the
// newest of them is rendered next.
import hljs from "highlight.js/lib/common";
import { createBlockRenderer } from "./block-render";
import type { BlockReply, BlockRequest } from "./block-source";
import { createMarkdownRenderer } from "./markdown-renderer";

const renderBlocks = createBlockRenderer(createMarkdownRenderer(hljs));
const scope = self as unknown as { onmessage: (event: MessageEvent<BlockRequest>) => void; postMessage: (reply: BlockReply) => void };

let newest: BlockRequest | null = null;

function renderNewest(): void {
  const request = newest;
  newest = null;
  if (!request) return;
  try {
    scope.postMessage({ id: request.id, blocks: renderBlocks(request.text) });
  } catch (error) {
    scope.postMessage({ id: request.id, error: error instanceof Error ? `${error.name}: ${error.message}` : String(error) });
  }
}

scope.onmessage = (event) => {
  const waiting = newest !== null;
  newest = event.data;
  // Messages queued behind a long render are all read before the next one starts.
  if (!waiting) setTimeout(renderNewest, 0);
};
