// Which lines of a long document `#editor` holds: WebKit lays out every line
// a text area holds on each write (about 150 µs a line here), so a long
// document is held as the lines around the screen and the selection only.

/** Documents up to this many lines are held whole (holding the lines near the screen would save little). */
export const wholeAreaMaximumLines = 1500;

/** Lines held above and below the lines that must be held (more than the minimap draws around the screen). */
export const areaMarginLines = 400;

export interface AreaSpan {
  /** 1-based, inclusive. */
  firstLine: number;
  lastLine: number;
}

/**
 * The lines to hold for `needed` (the screen's lines, and the caret's when it
 * is to be shown): all of a short document, else `needed` widened by
 * `margin` lines on both sides and clamped to the document.
 */
export function chooseAreaSpan(lineCount: number, needed: AreaSpan, margin = areaMarginLines): AreaSpan {
  if (lineCount <= wholeAreaMaximumLines) return { firstLine: 1, lastLine: Math.max(1, lineCount) };
  const first = Math.max(1, Math.min(needed.firstLine, needed.lastLine) - margin);
  const last = Math.min(lineCount, Math.max(needed.firstLine, needed.lastLine) + margin);
  return { firstLine: first, lastLine: Math.max(first, last) };
}

/**
 * Whether `held` still serves `needed`: it holds it with at least a quarter
 * of the margin to spare on each side that is not the document's own edge.
 */
export function areaSpanServes(lineCount: number, held: AreaSpan, needed: AreaSpan): boolean {
  const spare = Math.floor(areaMarginLines / 4);
  const low = Math.min(needed.firstLine, needed.lastLine);
  const high = Math.max(needed.firstLine, needed.lastLine);
  const topOk = held.firstLine === 1 || low - spare >= held.firstLine;
  const bottomOk = held.lastLine >= lineCount || high + spare <= held.lastLine;
  return topOk && bottomOk;
}
