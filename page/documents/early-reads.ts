// A file the window will open as it starts, asked for while the page is
// still setting itself up: its size, and beside it its text, which the
// native side refuses unread for a file large enough to need the large-file
// question. Each answer is taken once, by the open of that path; what
// nobody took is dropped.
import { FILE_TOO_LARGE_TEXT, readFileByteLength, readFileText } from "./file-commands";
import { LARGE_FILE_BYTES } from "./text-format";

export type Settled<T> = { ok: true; value: T } | { ok: false; error: unknown };

export interface EarlyRead {
  size: Promise<number | null>;
  /**
   * Null when the open reads the text itself: after the large-file question
   * (the size calls for it), or when the file had grown past the bound by
   * the time its text was read.
   */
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
  const bounded = settle(readFileText(path, LARGE_FILE_BYTES - 1));
  // The size decides as it does for every open; the text only saves a trip.
  const text = Promise.all([size, bounded]).then(([bytes, read]) => {
    if (bytes !== null && bytes >= LARGE_FILE_BYTES) return null;
    return !read.ok && read.error === FILE_TOO_LARGE_TEXT ? null : read;
  });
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
