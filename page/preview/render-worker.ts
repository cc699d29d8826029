// The preview's worker: parses and renders Markdown texts into blocks off
// the page's thread, and sends them in parts, the first one small so that
// the first screen shows early. Between parts it reads its messages: a newer
// text stops the one being rendered, and only the newest waiting is next.
import hljs from "highlight.js/lib/common";
import { createBlockRenderer } from "./block-render";
import { nextTask, TextPieces, type BlockReply, type BlockRequest } from "./block-source";
import { createMarkdownRenderer } from "./markdown-renderer";

const FIRST_PART = 48;
const LARGEST_PART = 3000;

const renderBlocks = createBlockRenderer(createMarkdownRenderer(hljs));
const scope = self as unknown as { onmessage: (event: MessageEvent<BlockRequest>) => void; postMessage: (reply: BlockReply) => void };

let newest: { id: number; text: string } | null = null;
const pieces = new TextPieces();
let running = false;


async function renderNewest(): Promise<void> {
  running = true;
  while (newest) {
    const request = newest;
    newest = null;
    try {
      let end = 0;
      let stopped = false;
      for (const { blocks, from } of renderBlocks.parts(request.text, FIRST_PART, LARGEST_PART)) {
        scope.postMessage({ id: request.id, blocks, from, done: false });
        end = from + blocks.length;
        await nextTask();
        if (newest) {
          stopped = true;
          break;
        }
      }
      if (!stopped) scope.postMessage({ id: request.id, blocks: [], from: end, done: true });
    } catch (error) {
      scope.postMessage({ id: request.id, error: error instanceof Error ? `${error.name}: ${error.message}` : String(error) });
    }
  }
  running = false;
}

scope.onmessage = (event) => {
  const request = pieces.take(event.data);
  if (!request) return;
  newest = request;
  if (!running) void renderNewest();
};
