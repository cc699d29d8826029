// The long strings of answers, fetched from the shell under the names their
// replies give: in a worker, so that decoding tens of MiB never holds the
// page's thread, or here when there is no worker (or it failed).

/** Where a long string of an answer is fetched from, by the name its reply gives it. */
export const ANSWER_TEXT_PATH = "/answer-text/";

export type AnswerTextRequest = { id: number; path: string };
/** `lines`: the text's lines, found where it was decoded. */
export type AnswerTextReply = { id: number; text: string; lines?: StringLines } | { id: number; error: string };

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

/** Where each line of a string starts (0, then the offset after each "\n"), and its first longest line (1-based). */
export interface StringLines {
  starts: Uint32Array;
  longest: number;
}

/**
 * The lines of a string, found off the page's thread beside its decoding:
 * a reader indexing the lines of a long text need not walk it on the page
 * (a cold walk of 10 MB there took tens of milliseconds).
 */
export function linesOfString(text: string): StringLines {
  const starts = [0];
  let longest = 1;
  let longestLength = -1;
  let index = text.indexOf("\n");
  while (index !== -1) {
    const length = index - starts[starts.length - 1]!;
    if (length > longestLength) {
      longest = starts.length;
      longestLength = length;
    }
    starts.push(index + 1);
    index = text.indexOf("\n", index + 1);
  }
  if (text.length - starts[starts.length - 1]! > longestLength) longest = starts.length;
  return { starts: Uint32Array.from(starts), longest };
}

/** The lines of the last string the worker answered, until someone takes them. */
let lastLines: { text: string; lines: StringLines } | null = null;

/** The lines of `text` when it is the long string the worker answered last (found there as it was decoded), or null. Taken once. */
export function takeAnswerLines(text: string): StringLines | null {
  const kept = lastLines;
  lastLines = null;
  return kept !== null && kept.text === text ? kept.lines : null;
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
    if ("text" in reply) {
      lastLines = reply.lines ? { text: reply.text, lines: reply.lines } : null;
      entry.resolve(reply.text);
    }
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
