// @vitest-environment node
import { describe, expect, it, vi } from "vitest";
import type { RenderedBlock } from "./block-render";
import { BlockSource, type BlockReply, type BlockRequest, type BlockWorker } from "./block-source";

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
    expect(requests.map((request) => request.text)).toEqual(["one", "two"]);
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
});
