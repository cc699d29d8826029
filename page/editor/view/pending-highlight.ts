// The mark of a drawn row that shows plain text while the scan of a long
// document has not passed it yet; the highlighting slices draw it again.
import { drawnColumnSlice, escapeHtml, type LineRenderContext } from "../line-render";

export const pendingHighlightClass = "is-pending-highlight";

/**
 * A row waiting for its highlighting: the line's text escaped, " " for an
 * empty line. A line too long to draw whole is drawn by the window of it
 * that the screen shows (see `drawnColumnSlice`), as a highlighted one is:
 * the page never lays out more of it than that.
 */
export function pendingRowHtml(row: number, lineText: string, lineStart = 0, context: LineRenderContext = {}): string {
  const drawn = drawnColumnSlice(lineText, context, lineStart);
  const content = drawn
    ? drawn.lead + (escapeHtml(lineText.slice(drawn.slice.start, drawn.slice.end)) || " ") + drawn.trail
    : escapeHtml(lineText) || " ";
  return `<span class="syntax-line ${pendingHighlightClass}" data-line="${row}">${content}</span>`;
}
