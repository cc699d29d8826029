// Plain-text matching for the find panel: exact, case-sensitive code-unit
// comparison, matches never overlapping, and the match to go to next.

/** One occurrence of the find text: [start, end) in the tab's text. */
export type SearchMatch = { start: number; end: number };

/** Every non-overlapping occurrence of `needle`, left to right; none for an empty needle. */
export function findAllMatches(text: string, needle: string): SearchMatch[] {
  const matches: SearchMatch[] = [];
  if (needle === "") return matches;
  const step = Math.max(1, needle.length);
  for (let at = text.indexOf(needle); at !== -1; at = text.indexOf(needle, at + step)) {
    matches.push({ start: at, end: at + needle.length });
  }
  return matches;
}

/** The first match starting at or after `from`, else the first of the document (wrap), else null. */
export function pickMatchFrom(matches: readonly SearchMatch[], from: number): SearchMatch | null {
  let low = 0;
  let high = matches.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (matches[middle]!.start < from) low = middle + 1;
    else high = middle;
  }
  return matches[low] ?? matches[0] ?? null;
}
