// The long strings of answers, fetched from the shell under the names their
// replies give: in a worker, so that decoding tens of MiB never holds the
// page's thread, or here when there is no worker (or it failed).

/** Where a long string of an answer is fetched from, by the name its reply gives it. */
export const ANSWER_TEXT_PATH = "/answer-text/";

export type AnswerTextRequest = { id: number; path: string };
export type AnswerTextReply = { id: number; text: string } | { id: number; error: string };

/** The header of a part's answer that gives the whole string's length in bytes. */
const LENGTH_HEADER = "X-Answer-Length";

/**
 * The string at `path`, decoded; a byte order mark at its start is kept, as
 * the shell sent it. It is fetched in parts, in turn ("?from=N", the shell
 * choosing each part's length): the web process's main thread handles the
 * download of each response, and one of 10 MB held the window for most of a
 * second. A character split between parts is joined by the decoder.
 */
export async function decodeAnswerText(path: string): Promise<string> {
  const decoder = new TextDecoder("utf-8", { ignoreBOM: true });
  const texts: string[] = [];
  let from = 0;
  for (;;) {
    const response = await fetch(`${path}?from=${from}`);
    if (!response.ok) throw new Error(`A long string of the answer could not be fetched (${response.status}).`);
    const length = Number(response.headers.get(LENGTH_HEADER) ?? Number.NaN);
    const bytes = new Uint8Array(await response.arrayBuffer());
    from += bytes.byteLength;
    if (!Number.isSafeInteger(length) || from > length || (bytes.byteLength === 0 && from < length)) {
      throw new Error("A long string of the answer came in parts that do not fit its length.");
    }
    const last = from === length;
    texts.push(decoder.decode(bytes, { stream: !last }));
    if (last) return texts.join("");
  }
}

type Waiting = { path: string; resolve: (text: string) => void; reject: (error: Error) => void };

const waiting = new Map<number, Waiting>();
let nextId = 1;
let worker: Worker | null = null;
/** No worker is tried again once one failed to start or broke. */
let workerFailed = typeof Worker === "undefined";

function failWorker(error: unknown): void {
  console.error("Long answers are decoded on the page: their worker failed.", error);
  workerFailed = true;
  worker?.terminate();
  worker = null;
  // What it was still fetching is fetched here.
  const left = [...waiting.values()];
  waiting.clear();
  for (const entry of left) decodeAnswerText(entry.path).then(entry.resolve, entry.reject);
}

function workerToUse(): Worker | null {
  if (worker || workerFailed) return worker;
  try {
    worker = new Worker(new URL("./answer-text-worker.ts", import.meta.url));
  } catch (error) {
    failWorker(error);
    return null;
  }
  worker.onmessage = (event: MessageEvent<AnswerTextReply>) => {
    const reply = event.data;
    const entry = waiting.get(reply.id);
    if (!entry) return;
    waiting.delete(reply.id);
    if ("text" in reply) entry.resolve(reply.text);
    else entry.reject(new Error(reply.error));
  };
  worker.onerror = (event) => failWorker(event);
  return worker;
}

/** The long string kept under `name`. */
export function fetchAnswerText(name: string): Promise<string> {
  const path = `${ANSWER_TEXT_PATH}${name}`;
  const use = workerToUse();
  if (!use) return decodeAnswerText(path);
  return new Promise((resolve, reject) => {
    const id = nextId++;
    waiting.set(id, { path, resolve, reject });
    use.postMessage({ id, path } satisfies AnswerTextRequest);
  });
}
