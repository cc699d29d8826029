// A folder listing read part by part, each its own answer, so that no
// single answer or step holds the page for long: the first part holds the
// rows a screen needs, and each next part is asked for before the one at
// hand is shown, so the native side reads it meanwhile. Pure of the DOM.
import type { DirectoryEntry } from "./tree-state";

/** One answer of the listing; `listing` names what is still held, null once this part ends it. */
export type ListingPart = { listing: number | null; total: number; entries: DirectoryEntry[] };

export type ListingReader = {
  start: (count: number) => Promise<ListingPart>;
  next: (listing: number, count: number) => Promise<ListingPart>;
};

/**
 * Entries in the first part, then in each further one: on a busy machine
 * a part of 2,000 (about 230 KB of answer) held the page for 30-200 ms.
 */
const listingPartSizes = { first: 500, rest: 500 };

function checkedPart(answer: unknown): ListingPart {
  const part = answer as Partial<ListingPart> | null;
  if (!part || !Array.isArray(part.entries) || !(part.listing === null || typeof part.listing === "number")) {
    throw new Error("The folder listing answered no entries.");
  }
  return part as ListingPart;
}

/**
 * Reads the whole listing into one list, in its order. After each part
 * `onPart` gets the list so far (the same array, grown), whether it is
 * whole and how many entries the whole listing holds; when it answers false
 * nothing after the part already asked for is read.
 */
export async function readListingInParts(
  reader: ListingReader,
  onPart: (entries: DirectoryEntry[], whole: boolean, total: number) => boolean,
  sizes = listingPartSizes,
): Promise<DirectoryEntry[]> {
  const entries: DirectoryEntry[] = [];
  let part = checkedPart(await reader.start(sizes.first));
  for (;;) {
    const next = part.listing === null ? null : reader.next(part.listing, sizes.rest);
    for (const entry of part.entries) entries.push(entry);
    const total = Number.isSafeInteger(part.total) ? Math.max(part.total, entries.length) : entries.length;
    if (!onPart(entries, next === null, next === null ? entries.length : total) || next === null) {
      // Not waited for: a part of a listing nobody shows any more.
      next?.catch(() => undefined);
      return entries;
    }
    part = checkedPart(await next);
  }
}
