// @vitest-environment node
import { describe, expect, it, vi } from "vitest";
import type { RenderedBlock } from "./block-render";
import { BlockSource, PIECE, TextPieces, type BlockReply, type BlockRequest, type BlockWorker } from "./block-source";

const blocksOf = (text: string): RenderedBlock[] => [{ key: text, html: `<p>${text}</p>`, start: 0 }];

function fakeWorker() {
  const requests: BlockRequest[] = [];
  const worker: BlockWorker = {
    postMessage: (request) => requests.push(request),
    terminate: vi.fn(),
    onmessage: null,
    onerror: null,
  };
  const reply = (data: BlockReply) => worker.onmessage!(new MessageEvent("message", { data }));
  return { worker, requests, reply };
}

/** The texts the worker gathers from the requests, as it does. */
function textsOf(requests: readonly BlockRequest[]): string[] {
  const pieces = new TextPieces();
  return requests.flatMap((request) => pieces.take(request)?.text ?? []);
}

describe("the source of rendered blocks", () => {
  it("answers a text replaced by a newer one with null and ignores its late reply", async () => {
    const { worker, requests, reply } = fakeWorker();
    const source = new BlockSource(blocksOf, () => worker);
    const first = source.render("one");
    const second = source.render("two");
    expect(await first).toBeNull();
    reply({ id: requests[0]!.id, blocks: blocksOf("stale"), from: 0, done: true });
    reply({ id: requests[1]!.id, blocks: blocksOf("two"), from: 0, done: true });
    expect(await second).toEqual(blocksOf("two"));
    expect(textsOf(requests)).toEqual(["one", "two"]);
  });

  it("passes on a parser error from the worker", async () => {
    const { worker, requests, reply } = fakeWorker();
    const source = new BlockSource(blocksOf, () => worker);
    const answer = source.render("bad");
    reply({ id: requests[0]!.id, error: "RangeError: Maximum call stack size exceeded." });
    await expect(answer).rejects.toThrow("Maximum call stack size exceeded");
  });

  it("renders on this thread when the worker fails, the waiting text and later ones", async () => {
    const { worker } = fakeWorker();
    const renderHere = vi.fn(blocksOf);
    const source = new BlockSource(renderHere, () => worker);
    const waiting = source.render("one");
    vi.spyOn(console, "error").mockImplementation(() => {});
    worker.onerror!(new Event("error"));
    expect(await waiting).toEqual(blocksOf("one"));
    expect(await source.render("two")).toEqual(blocksOf("two"));
    expect(worker.terminate).toHaveBeenCalled();
    expect(renderHere.mock.calls.map(([text]) => text)).toEqual(["one", "two"]);
  });

  it("without a worker renders on this thread", async () => {
    const source = new BlockSource(blocksOf, null);
    expect(await source.render("one")).toEqual(blocksOf("one"));
  });

  it("gathers the parts in order, starts again where a part says, and answers once the last has come", async () => {
    const { worker, requests, reply } = fakeWorker();
    const source = new BlockSource(blocksOf, () => worker);
    const seen: Array<[string[], number]> = [];
    const answer = source.render("abc", (blocks, from) => seen.push([blocks.map((block) => block.key), from]));
    const id = requests[0]!.id;
    reply({ id, blocks: blocksOf("a"), from: 0, done: false });
    reply({ id, blocks: blocksOf("b"), from: 1, done: false });
    // A render that falls back to the whole text sends it from the first block.
    reply({ id, blocks: blocksOf("whole"), from: 0, done: false });
    reply({ id, blocks: [], from: 1, done: true });
    expect(seen).toEqual([
      [["a"], 0],
      [["a", "b"], 1],
      [["whole"], 0],
    ]);
    expect(await answer).toEqual(blocksOf("whole"));
  });

  it("sends a long text in pieces, one per task, which the worker joins into the text", async () => {
    const { worker, requests } = fakeWorker();
    const source = new BlockSource(blocksOf, () => worker);
    // Pieces may split a surrogate pair: joined, the pair is whole again.
    const long = `${"a".repeat(PIECE - 1)}😀${"# Long \ud800\n".repeat(PIECE / 8)}end`;
    void source.render("short");
    void source.render(long);
    expect(requests).toHaveLength(2);
    await vi.waitFor(() => expect(requests).toHaveLength(4));
    expect(requests.slice(1).map((request) => "piece" in request && request.piece.length)).toEqual([PIECE, PIECE, long.length - 2 * PIECE]);
    expect(textsOf(requests)).toEqual(["short", long]);
  });

  it("stops sending a long text's pieces when a newer text comes, and the worker drops those it got", async () => {
    const { worker, requests } = fakeWorker();
    const source = new BlockSource(blocksOf, () => worker);
    const stale = source.render("x".repeat(3 * PIECE));
    void source.render("newer");
    expect(await stale).toBeNull();
    // The stale text's next piece would have come by now.
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(requests).toHaveLength(2);
    expect(textsOf(requests)).toEqual(["newer"]);
    // A newer long text's pieces drop an older one's too.
    const pieces = new TextPieces();
    expect(pieces.take({ id: 1, piece: "old", end: false })).toBeNull();
    expect(pieces.take({ id: 2, piece: "new", end: false })).toBeNull();
    expect(pieces.take({ id: 2, piece: "er", end: true })).toEqual({ id: 2, text: "newer" });
  });
});
