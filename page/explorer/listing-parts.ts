// A folder listing read part by part: the first part holds the rows a
// screen needs, the rest follows in larger parts, each its own answer, so
// no single answer or step holds the page for long. Pure of the DOM.
import type { DirectoryEntry } from "./tree-state";

/** One answer of the listing; `listing` names what is still held, null once this part ends it. */
export type ListingPart = { listing: number | null; total: number; entries: DirectoryEntry[] };

export type ListingReader = {
  start: (count: number) => Promise<ListingPart>;
  next: (listing: number, count: number) => Promise<ListingPart>;
};

/** Entries in the first part, then in each further one. */
const listingPartSizes = { first: 500, rest: 2000 };

function checkedPart(answer: unknown): ListingPart {
  const part = answer as Partial<ListingPart> | null;
  if (!part || !Array.isArray(part.entries) || !(part.listing === null || typeof part.listing === "number")) {
    throw new Error("The folder listing answered no entries.");
  }
  return part as ListingPart;
}

/**
 * Reads the whole listing into one list, in its order. After each part
 * `onPart` gets the list so far (the same array, grown) and whether it is
 * whole; when it answers false the rest is not read.
 */
export async function readListingInParts(
  reader: ListingReader,
  onPart: (entries: DirectoryEntry[], whole: boolean) => boolean,
  sizes = listingPartSizes,
): Promise<DirectoryEntry[]> {
  const entries: DirectoryEntry[] = [];
  let part = checkedPart(await reader.start(sizes.first));
  for (;;) {
    for (const entry of part.entries) entries.push(entry);
    const whole = part.listing === null;
    if (!onPart(entries, whole) || part.listing === null) return entries;
    part = checkedPart(await reader.next(part.listing, sizes.rest));
  }
}
