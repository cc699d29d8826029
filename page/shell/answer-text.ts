// The long strings of answers, fetched from the shell under the names their
// replies give: in a worker, so that decoding tens of MiB never holds the
// page's thread, or here when there is no worker (or it failed).

/** Where a long string of an answer is fetched from, by the name its reply gives it. */
export const ANSWER_TEXT_PATH = "/answer-text/";

export type AnswerTextRequest = { id: number; path: string };
/**
 * The worker's answer comes as messages: each decoded part of the string in
 * turn, then its lines (found where it was decoded) once it is whole, or an
 * error. A part of about 1 MiB is copied on the page's thread as a task of
 * its own: one message of 10 MB held the page for tens of milliseconds.
 */
export type AnswerTextReply = { id: number; part: string } | { id: number; lines: StringLines } | { id: number; error: string };

/** The header of a part's answer that gives the whole string's length in bytes. */
const LENGTH_HEADER = "X-Answer-Length";

/**
 * Hands each decoded part of the string at `path` to `take`, in order (a
 * part never empty, the parts joined the whole string); a byte order mark
 * at its start is kept, as the shell sent it. It is fetched in parts, in
 * turn ("?from=N", the shell choosing each part's length): the web
 * process's main thread handles the download of each response, and one of
 * 10 MB held the window for most of a second. A character split between
 * parts is joined by the decoder.
 */
export async function decodeAnswerParts(path: string, take: (part: string) => void): Promise<void> {
  const decoder = new TextDecoder("utf-8", { ignoreBOM: true });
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
    const part = decoder.decode(bytes, { stream: !last });
    if (part !== "") take(part);
    if (last) return;
  }
}

/** The string at `path`, decoded (see decodeAnswerParts). */
export async function decodeAnswerText(path: string): Promise<string> {
  const parts: string[] = [];
  await decodeAnswerParts(path, (part) => parts.push(part));
  return parts.join("");
}

/**
 * Where each line of a string starts (0, then the offset after each "\n"),
 * its first longest line (1-based), and whether a CR stands anywhere in it.
 */
export interface StringLines {
  starts: Uint32Array;
  longest: number;
  carriageReturn: boolean;
}

/**
 * The lines of a string given a part at a time, in order, found off the
 * page's thread beside its decoding: a reader indexing the lines of a long
 * text need not walk it on the page (a cold walk of 10 MB there took tens
 * of milliseconds).
 */
export class LineFinder {
  private readonly starts = [0];
  /** The length of the string so far. */
  private length = 0;
  private longest = 1;
  private longestLength = -1;
  private carriageReturn = false;

  add(part: string): void {
    if (!this.carriageReturn && part.includes("\r")) this.carriageReturn = true;
    const offset = this.length;
    const starts = this.starts;
    let index = part.indexOf("\n");
    while (index !== -1) {
      this.endLine(offset + index);
      starts.push(offset + index + 1);
      index = part.indexOf("\n", index + 1);
    }
    this.length += part.length;
  }

  /** The lines of the string given so far. */
  lines(): StringLines {
    this.endLine(this.length);
    return { starts: Uint32Array.from(this.starts), longest: this.longest, carriageReturn: this.carriageReturn };
  }

  /** The line started last ends at `end`: it is the longest when longer than every one before. */
  private endLine(end: number): void {
    const length = end - this.starts[this.starts.length - 1]!;
    if (length > this.longestLength) {
      this.longest = this.starts.length;
      this.longestLength = length;
    }
  }
}

/** The lines of a whole string (see LineFinder). */
export function linesOfString(text: string): StringLines {
  const finder = new LineFinder();
  finder.add(text);
  return finder.lines();
}

/** A long string the worker answered: the parts it came in (their join is the string) and its lines. */
export interface AnswerParts {
  parts: readonly string[];
  lines: StringLines;
}

/** The parts and lines of the last string the worker answered, until someone takes them. */
let lastAnswered: { text: string; found: AnswerParts } | null = null;

/** The parts and lines of `text` when it is the long string the worker answered last, or null. Taken once. */
export function takeAnswerParts(text: string): AnswerParts | null {
  const kept = lastAnswered;
  lastAnswered = null;
  return kept !== null && kept.text === text ? kept.found : null;
}

type Waiting = { path: string; parts: string[]; resolve: (text: string) => void; reject: (error: Error) => void };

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
    if ("part" in reply) {
      entry.parts.push(reply.part);
      return;
    }
    waiting.delete(reply.id);
    if ("error" in reply) {
      entry.reject(new Error(reply.error));
      return;
    }
    // Joined as a string the engine copies only when its characters are read: readers of a range read the parts.
    let text = "";
    for (const part of entry.parts) text += part;
    lastAnswered = { text, found: { parts: entry.parts, lines: reply.lines } };
    entry.resolve(text);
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
    waiting.set(id, { path, parts: [], resolve, reject });
    use.postMessage({ id, path } satisfies AnswerTextRequest);
  });
}
