// The mark of a drawn row that shows plain text while the scan of a long
// document has not passed it yet; the highlighting slices draw it again.
import { escapeHtml } from "../line-render";

export const pendingHighlightClass = "is-pending-highlight";

/** A row waiting for its highlighting: the line's text escaped, " " for an empty line. */
export function pendingRowHtml(row: number, lineText: string): string {
  return `<span class="syntax-line ${pendingHighlightClass}" data-line="${row}">${escapeHtml(lineText) || " "}</span>`;
}
