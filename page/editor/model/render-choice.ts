// How the view follows an edit, chosen from the delta alone: redraw the
// touched rows in place, splice the rows that came or went, or draw the
// document anew. Pure; the view carries the choice out.
import type { RowSplice } from "../text";
import type { EditorDelta, EditDeltaLines } from "./apply-edit";

/** Documents up to this many rows are drawn whole: a window would save nothing. */
export const wholeDocumentRows = 400;

/**
 * An edit over more lines than a document is drawn whole up to (replace
 * all, its undo, a reload, a long paste): drawn anew with its scan in
 * slices, like a text just opened, rather than spliced after a scan of the
 * whole text. Decided from the delta's own line counts.
 */
export function isWideChange(lines: EditDeltaLines | null): boolean {
  return lines !== null && (lines.lastBefore - lines.first > wholeDocumentRows || lines.lastAfter - lines.first > wholeDocumentRows);
}

export type RenderChoice =
  | { kind: "none" }
  /** The same rows: redraw these 1-based rows. */
  | { kind: "rows"; rows: number[] }
  /** Rows came or went (or one edit spans rows in wrap mode): replace them. */
  | { kind: "splice"; splice: RowSplice }
  /** The drawn rows do not match the text before: draw everything. */
  | { kind: "redraw" };

export interface RenderContext {
  /** Rows the view shows now. */
  renderedRows: number;
  /** Lines of the text before the edit. */
  lineCountBefore: number;
  wrap: boolean;
}

/** The rows a delta replaces, in the form the row lists are spliced with. */
export function rowSpliceOf(lines: EditDeltaLines): RowSplice {
  return {
    startRow: lines.first,
    removeRowCount: lines.lastBefore - lines.first + 1,
    insertRowCount: lines.lastAfter - lines.first + 1,
  };
}

export function chooseRender(delta: EditorDelta, context: RenderContext): RenderChoice {
  const lines = delta.lines;
  if (!lines) return { kind: "none" };
  if (context.renderedRows !== context.lineCountBefore) return { kind: "redraw" };
  const spansRows = lines.lastBefore > lines.first || lines.lastAfter > lines.first;
  // A wrapped row changes height with its text; an edit over several rows moves the rows below.
  if (lines.countChange !== 0 || (context.wrap && spansRows)) return { kind: "splice", splice: rowSpliceOf(lines) };
  const rows: number[] = [];
  for (let row = lines.first; row <= lines.lastAfter; row += 1) rows.push(row);
  return { kind: "rows", rows };
}
