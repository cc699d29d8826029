// The long strings of answers: taken from the worker that decodes them, or
// fetched on the page once the worker broke, the ones it still had included;
// fetched in parts and joined whatever character a part boundary splits.
import { afterEach, describe, expect, it, vi } from "vitest";
import type { StringLines } from "./answer-text";

type Posted = { id: number; path: string };

/** A stand-in worker that keeps what it is asked for; the test answers or breaks it. */
class StandInWorker {
  static made: StandInWorker[] = [];
  onmessage: ((event: { data: unknown }) => void) | null = null;
  onerror: ((event: unknown) => void) | null = null;
  posted: Posted[] = [];
  terminated = false;
  constructor() {
    StandInWorker.made.push(this);
  }
  postMessage(request: Posted): void {
    this.posted.push(request);
  }
  terminate(): void {
    this.terminated = true;
  }
}

afterEach(() => {
  vi.unstubAllGlobals();
  vi.resetModules();
  StandInWorker.made = [];
});

/** A stand-in for the shell's parts of `bytes`: `part` bytes from ?from=N, the whole length in a header. */
function partsOf(bytes: Uint8Array, part: number, fetched: string[]) {
  return async (url: string) => {
    fetched.push(url);
    const from = Number(new URL(url, "app://localhost").searchParams.get("from"));
    return new Response(bytes.slice(from, from + part), { headers: { "X-Answer-Length": String(bytes.byteLength) } });
  };
}

async function loadWithWorker() {
  vi.stubGlobal("Worker", StandInWorker);
  const fetched: string[] = [];
  vi.stubGlobal("fetch", async (url: string) => {
    fetched.push(url);
    const text = new TextEncoder().encode(`page:${url.split("?")[0]}`);
    return new Response(text, { headers: { "X-Answer-Length": String(text.byteLength) } });
  });
  const { fetchAnswerText } = await import("./answer-text");
  return { fetchAnswerText, fetched };
}

describe("fetchAnswerText", () => {
  it("takes each string from the worker's answer to its own request, a failure as a rejection", async () => {
    const { fetchAnswerText, fetched } = await loadWithWorker();
    const first = fetchAnswerText("a".repeat(32));
    const second = fetchAnswerText("b".repeat(32));
    const [worker] = StandInWorker.made;
    expect(StandInWorker.made).toHaveLength(1);
    const [a, b] = worker!.posted;
    expect(a!.path).toBe(`/answer-text/${"a".repeat(32)}`);
    const lines = { starts: Uint32Array.of(0), longest: 1, carriageReturn: false };
    worker!.onmessage!({ data: { id: a!.id, part: "fi" } });
    worker!.onmessage!({ data: { id: b!.id, part: "other" } });
    worker!.onmessage!({ data: { id: b!.id, error: "A long string of the answer could not be fetched (404)." } });
    worker!.onmessage!({ data: { id: a!.id, part: "rst" } });
    worker!.onmessage!({ data: { id: a!.id, lines } });
    await expect(first).resolves.toBe("first");
    await expect(second).rejects.toThrow(/404/);
    expect(fetched).toEqual([]);
  });

  it("keeps the parts and lines the worker found in its last string for one taker of that same string", async () => {
    const { fetchAnswerText } = await loadWithWorker();
    const { takeAnswerParts } = await import("./answer-text");
    const answer = (index: number, parts: string[], lines: StringLines) => {
      const [worker] = StandInWorker.made;
      const id = worker!.posted[index]!.id;
      for (const part of parts) worker!.onmessage!({ data: { id, part } });
      worker!.onmessage!({ data: { id, lines } });
    };
    const first = fetchAnswerText("e".repeat(32));
    answer(0, ["a\nb", "\nc"], { starts: Uint32Array.of(0, 2, 4), longest: 1, carriageReturn: false });
    const text = await first;
    expect(text).toBe("a\nb\nc");
    expect(takeAnswerParts("other")).toBeNull();
    // The ask for another string let them go.
    expect(takeAnswerParts(text)).toBeNull();
    const second = fetchAnswerText("f".repeat(32));
    const lines = { starts: Uint32Array.of(0, 2), longest: 2, carriageReturn: false };
    answer(1, ["x\nyz"], lines);
    const again = await second;
    expect(takeAnswerParts(again)).toEqual({ parts: ["x\nyz"], lines });
    expect(takeAnswerParts(again)).toBeNull();
  });

  it("fetches on the page what a broken worker still had, and everything after, without a new worker", async () => {
    const { fetchAnswerText, fetched } = await loadWithWorker();
    const waiting = fetchAnswerText("c".repeat(32));
    const [worker] = StandInWorker.made;
    worker!.onerror!(new Event("error"));
    await expect(waiting).resolves.toBe(`page:/answer-text/${"c".repeat(32)}`);
    await expect(fetchAnswerText("d".repeat(32))).resolves.toBe(`page:/answer-text/${"d".repeat(32)}`);
    expect(worker!.terminated).toBe(true);
    expect(StandInWorker.made).toHaveLength(1);
    expect(fetched).toHaveLength(2);
  });
});

describe("LineFinder", () => {
  it.each([
    ["no line break", "abc"],
    ["breaks only", "\n\n\n"],
    ["a longest line last, without a break", "ab\ncd\nlongest"],
    ["CR LF breaks and a character beyond the BMP", "a\r\n😀b\r\n\r\nc"],
  ])("finds the lines of %s given in parts of any length as of the whole", async (_name, text) => {
    const { LineFinder, linesOfString } = await import("./answer-text");
    const whole = linesOfString(text);
    expect(whole.carriageReturn).toBe(text.includes("\r"));
    for (let size = 1; size <= text.length; size += 1) {
      const finder = new LineFinder();
      for (let at = 0; at < text.length; at += size) finder.add(text.slice(at, at + size));
      expect(finder.lines()).toEqual(whole);
    }
  });
});

describe("decodeAnswerText", () => {
  // A byte order mark, then characters of two, three and four bytes, so
  // that parts of these lengths split each of them somewhere.
  const text = "\uFEFFaé€😀b".repeat(3);
  const bytes = new TextEncoder().encode(text);

  it.each([1, 2, 3, 5, 7, bytes.byteLength - 1, bytes.byteLength, bytes.byteLength + 4])(
    "joins parts of %i bytes into the whole text, asking for each in turn",
    async (part) => {
      const fetched: string[] = [];
      vi.stubGlobal("fetch", partsOf(bytes, part, fetched));
      const { decodeAnswerText } = await import("./answer-text");
      await expect(decodeAnswerText("/answer-text/e")).resolves.toBe(text);
      const starts = Array.from({ length: Math.ceil(bytes.byteLength / part) }, (_, index) => `/answer-text/e?from=${index * part}`);
      expect(fetched).toEqual(starts);
    },
  );

  it.each([
    ["a refused part", async () => new Response("answer text part outside the text", { status: 416 }), /416/],
    ["a part without the length", async () => new Response("ab"), /do not fit/],
    ["a part longer than the length", async () => new Response("abc", { headers: { "X-Answer-Length": "2" } }), /do not fit/],
    ["an empty part before the end", async () => new Response("", { headers: { "X-Answer-Length": "2" } }), /do not fit/],
  ])("rejects %s", async (_name, answer, error) => {
    vi.stubGlobal("fetch", answer);
    const { decodeAnswerText } = await import("./answer-text");
    await expect(decodeAnswerText("/answer-text/f")).rejects.toThrow(error);
  });
});
