// Markup of the part of a long line past the highlighting bound: plain
// escaped text with its decorations' classes, in one pass over the line, so
// its cost grows with the line's length and never with the product of its
// length and its decorations.
import { createSpan, escapeHtml } from "./line-markup";
import { highlightedDecorationLimit, plainDecorationLimit, type LineDecoration } from "./line-decorations";

/** Characters of a line that are highlighted and decorated as usual; the rest is drawn plain. */
export const longLineHighlightLimit = 4000;


/**
 * Where a line's highlighted head ends: at the bound, or where the
 * decoration past the head's limit begins (decorations in line offsets),
 * never inside a surrogate pair; the line's length when it is drawn whole.
 */
export function highlightCut(line: string, decorations: readonly LineDecoration[]): number {
  let cut = Math.min(line.length, longLineHighlightLimit);
  if (decorations.length > highlightedDecorationLimit) {
    const starts = decorations.map((decoration) => decoration.start).sort((a, b) => a - b);
    cut = Math.min(cut, Math.max(0, starts[highlightedDecorationLimit]!));
  }
  const code = line.charCodeAt(cut - 1);
  return cut < line.length && code >= 0xd800 && code <= 0xdbff ? cut - 1 : cut;
}

function openTag(decoration: LineDecoration): string {
  const span = createSpan(decoration.className, decoration.style);
  return `<span${span.attributes}>`;
}

/**
 * `text` escaped, each character inside the span of every decoration that
 * covers it (outer spans for earlier and longer ones), with point
 * decorations' markup at their offsets. Offsets are within `text`.
 */
export function renderPlainDecorated(text: string, decorations: readonly LineDecoration[]): string {
  const usable = decorations
    .filter((decoration) =>
      decoration.insertHtml !== undefined
        ? decoration.start >= 0 && decoration.start <= text.length
        : decoration.start < decoration.end && decoration.end > 0 && decoration.start < text.length,
    )
    .map((decoration) => ({ ...decoration, start: Math.max(0, decoration.start), end: Math.min(text.length, decoration.end) }))
    .sort((a, b) => a.start - b.start || b.end - a.end)
    .slice(0, plainDecorationLimit);
  if (usable.length === 0) return escapeHtml(text);
  // Every offset where a span opens or closes, or markup goes in.
  const cuts = [...new Set([0, text.length, ...usable.flatMap((decoration) => [decoration.start, decoration.end])])].sort(
    (a, b) => a - b,
  );
  let out = "";
  let next = 0;
  let active: LineDecoration[] = [];
  for (let index = 0; index < cuts.length; index += 1) {
    const from = cuts[index]!;
    const to = cuts[index + 1] ?? from;
    active = active.filter((decoration) => decoration.end > from);
    for (; next < usable.length && usable[next]!.start <= from; next += 1) {
      const decoration = usable[next]!;
      if (decoration.insertHtml !== undefined) out += decoration.insertHtml;
      else if (decoration.end > from) active.push(decoration);
    }
    if (to <= from) continue;
    const segment = escapeHtml(text.slice(from, to));
    out += active.length === 0 ? segment : `${active.map(openTag).join("")}${segment}${"</span>".repeat(active.length)}`;
  }
  return out;
}
