// The long strings of answers: taken from the worker that decodes them, or
// fetched on the page once the worker broke, the ones it still had included.
import { afterEach, describe, expect, it, vi } from "vitest";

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

async function loadWithWorker() {
  vi.stubGlobal("Worker", StandInWorker);
  const fetched: string[] = [];
  vi.stubGlobal("fetch", async (url: string) => {
    fetched.push(url);
    return new Response(`page:${url}`);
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
    worker!.onmessage!({ data: { id: b!.id, error: "A long string of the answer could not be fetched (404)." } });
    worker!.onmessage!({ data: { id: a!.id, text: "first" } });
    await expect(first).resolves.toBe("first");
    await expect(second).rejects.toThrow(/404/);
    expect(fetched).toEqual([]);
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
