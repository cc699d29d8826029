// Where the preview's rendered blocks come from: a worker that parses and
// renders the text off the page's thread and sends them in parts, or, where
// there is no worker (or it failed), the same renderer on this thread. Only
// the newest text counts: asking for another answers the one before with null.
import type { RenderedBlock } from "./block-render";

/** A text to render, or a piece of a long one (`end`: its last). */
export type BlockRequest = { id: number; text: string } | { id: number; piece: string; end: boolean };

/**
 * A long text goes to the worker in pieces of this many characters, one
 * message per task: one message of 10 MB held the page for a quarter of a
 * second while it was copied.
 */
export const PIECE = 512 * 1024;

/** The worker's side: gathers a long text's pieces; answers the text once its last piece has come. */
export class TextPieces {
  private gathering: { id: number; pieces: string[] } | null = null;

  take(request: BlockRequest): { id: number; text: string } | null {
    if ("text" in request) {
      this.gathering = null;
      return request;
    }
    // A piece of a newer text drops what was gathered of an older one.
    if (this.gathering?.id !== request.id) this.gathering = { id: request.id, pieces: [] };
    this.gathering.pieces.push(request.piece);
    if (!request.end) return null;
    const text = this.gathering.pieces.join("");
    this.gathering = null;
    return { id: request.id, text };
  }
}

/** Settles in a later task: what is queued now (input, a frame) goes first. */
export const nextTask = (): Promise<void> => new Promise((resolve) => setTimeout(resolve, 0));

/** A part replaces the blocks from `from` on; `done` marks the last. */
export type BlockReply = { id: number; blocks: RenderedBlock[]; from: number; done: boolean } | { id: number; error: string };

/** The part of a Worker that the source uses. */
export type BlockWorker = {
  postMessage(request: BlockRequest): void;
  terminate(): void;
  onmessage: ((event: MessageEvent<BlockReply>) => void) | null;
  onerror: ((event: Event) => void) | null;
};

/** Told of each part as it comes: every block so far, and the first index that changed. */
export type PartListener = (blocks: readonly RenderedBlock[], from: number) => void;

type Waiting = {
  id: number;
  text: string;
  blocks: RenderedBlock[];
  onPart: PartListener;
  resolve: (blocks: RenderedBlock[] | null) => void;
  reject: (error: unknown) => void;
};

export class BlockSource {
  private worker: BlockWorker | null = null;
  private waiting: Waiting | null = null;
  private lastId = 0;

  constructor(
    private readonly renderHere: (text: string) => RenderedBlock[] | Promise<RenderedBlock[]>,
    private createWorker: (() => BlockWorker) | null,
  ) {}

  /** The blocks of the text, or null when a newer text was asked for first. */
  render(text: string, onPart: PartListener = () => {}): Promise<RenderedBlock[] | null> {
    this.waiting?.resolve(null);
    this.waiting = null;
    const id = ++this.lastId;
    return new Promise((resolve, reject) => {
      const waiting: Waiting = { id, text, blocks: [], onPart, resolve, reject };
      const worker = this.workerToUse();
      if (!worker) {
        void this.renderNow(waiting);
        return;
      }
      this.waiting = waiting;
      if (text.length <= PIECE) worker.postMessage({ id, text });
      else void this.sendPieces(worker, waiting);
    });
  }

  /** Sends a long text a piece per task; a newer text (or a failed worker) stops it. */
  private async sendPieces(worker: BlockWorker, waiting: Waiting): Promise<void> {
    const { id, text } = waiting;
    for (let from = 0; from < text.length; from += PIECE) {
      if (from > 0) await nextTask();
      if (this.waiting !== waiting) return;
      worker.postMessage({ id, piece: text.slice(from, from + PIECE), end: from + PIECE >= text.length });
    }
  }

  private async renderNow(waiting: Waiting): Promise<void> {
    // Waiting while the renderer loads: a newer text answers this one with null.
    this.waiting = waiting;
    try {
      const blocks = await this.renderHere(waiting.text);
      if (this.waiting !== waiting) return;
      this.waiting = null;
      waiting.onPart(blocks, 0);
      waiting.resolve(blocks);
    } catch (error) {
      if (this.waiting !== waiting) return;
      this.waiting = null;
      waiting.reject(error);
    }
  }

  private workerToUse(): BlockWorker | null {
    if (this.worker || !this.createWorker) return this.worker;
    const create = this.createWorker;
    this.createWorker = null;
    try {
      this.worker = create();
    } catch (error) {
      console.error("The preview renders on the page: its worker did not start.", error);
      return null;
    }
    this.worker.onmessage = (event) => this.receive(event.data);
    this.worker.onerror = (event) => this.fail(event);
    return this.worker;
  }

  private receive(reply: BlockReply): void {
    const waiting = this.waiting;
    if (!waiting || reply.id !== waiting.id) return;
    if ("error" in reply) {
      this.waiting = null;
      waiting.reject(new Error(reply.error));
      return;
    }
    const { blocks } = waiting;
    const from = Math.min(reply.from, blocks.length);
    const truncated = from < blocks.length;
    blocks.length = from;
    for (const block of reply.blocks) blocks.push(block);
    if (reply.blocks.length > 0 || truncated) waiting.onPart(blocks, from);
    if (!reply.done) return;
    this.waiting = null;
    waiting.resolve(blocks);
  }

  /** A worker that could not load or broke: the waiting text and every later one render here. */
  private fail(event: Event): void {
    console.error("The preview renders on the page: its worker failed.", event);
    event.preventDefault();
    this.worker?.terminate();
    this.worker = null;
    const waiting = this.waiting;
    this.waiting = null;
    if (waiting) void this.renderNow(waiting);
  }
}
