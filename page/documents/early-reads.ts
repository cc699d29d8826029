// A file the window will open as it starts, asked for while the page is
// still setting itself up: its size, and its text unless it is large enough
// to need the large-file question. Each answer is taken once, by the open
// of that path; what nobody took is dropped.
import { readFileByteLength, readFileText } from "./file-commands";
import { LARGE_FILE_BYTES } from "./text-format";

export type Settled<T> = { ok: true; value: T } | { ok: false; error: unknown };

export interface EarlyRead {
  size: Promise<number | null>;
  /** Null when the text was not asked for (a size that needs the question, or none). */
  text: Promise<Settled<string> | null>;
}

const early = new Map<string, EarlyRead>();

export function settle<T>(promise: Promise<T>): Promise<Settled<T>> {
  return promise.then(
    (value) => ({ ok: true as const, value }),
    (error: unknown) => ({ ok: false as const, error }),
  );
}

export function readEarly(path: string): void {
  if (early.has(path)) return;
  const size = readFileByteLength(path);
  const text = size.then((bytes) => (bytes !== null && bytes < LARGE_FILE_BYTES ? settle(readFileText(path)) : null));
  early.set(path, { size, text });
}

/** The early read of `path`, once; null when there is none. */
export function takeEarlyRead(path: string): EarlyRead | null {
  const read = early.get(path) ?? null;
  early.delete(path);
  return read;
}

export function dropEarlyReads(): void {
  early.clear();
}

/** The text from the early read when it has one, otherwise read now. Rejects as a read does. */
export async function earlyOrFreshText(path: string, read: EarlyRead | null): Promise<string> {
  const settled = read ? await read.text : null;
  if (settled === null) return readFileText(path);
  if (settled.ok) return settled.value;
  throw settled.error;
}
