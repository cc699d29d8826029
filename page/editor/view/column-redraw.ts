// Scrolling moves the windows of very long lines: a drawn row or the
// editing line whose window of columns no longer covers the screen (with a
// margin) is drawn again around the screen, and so is, in wrap mode, a
// drawn row whose window of rows no longer covers the screen's.
import { el } from "../../ui";
import { readersOf, type TextReaders } from "../model/editor-model";
import { screenColumns } from "../layout/column-screen";
import { sliceServesScreen, type ColumnScreen, type ColumnSlice } from "../layout/column-window";
import { renderCaretLine } from "./editing-line";
import { renderLine } from "./row-render";
import { lineOfElement } from "./row-window";
import { highlightLayer } from "./view-state";
import { getActiveTab } from "../state";
import { wrapRowScreenAt } from "../layout/wrap-layout";
import { rowWindowServes } from "../layout/wrap-window";

/** The window a drawn lead stands before. */
function leadSlice(lead: HTMLElement): ColumnSlice {
  return { start: Number(lead.dataset.windowStart), end: Number(lead.dataset.windowEnd) };
}

function servesScreen({ lines, source }: TextReaders, line: number, lead: HTMLElement, screen: ColumnScreen): boolean {
  if (line > lines.lineCount) return false;
  return sliceServesScreen(source.slice(lines.lineStart(line), lines.lineEnd(line)), leadSlice(lead), screen);
}

/** Draws again the windowed rows of `text` (and its editing line) that the screen has left. */
export function redrawColumnWindows(text: string): void {
  const screen = screenColumns();
  if (!screen) return;
  // The lines are read through the text's own reader: a slice of a text just joined from its parts would copy it whole.
  const readers = readersOf(text);
  const lines = readers.lines;
  for (const lead of highlightLayer().querySelectorAll<HTMLElement>(".syntax-line > .column-window-lead")) {
    const line = lineOfElement(lead.parentElement!);
    if (line !== null && !servesScreen(readers, line, lead, screen)) renderLine(text, lines.lineStart(line), line);
  }
  const editingLine = el("editing-line-layer");
  const lead = editingLine.hidden ? null : editingLine.querySelector<HTMLElement>(":scope > .column-window-lead");
  const tab = getActiveTab();
  if (lead && tab && !servesScreen(readers, lines.lineAt(tab.selectionEnd), lead, screen)) renderCaretLine(text);
}

/** In wrap mode: draws again the rows of `text` drawn by a window of their rows that the screen has left. */
export function redrawRowWindows(text: string): void {
  const { lines, source } = readersOf(text);
  for (const lead of highlightLayer().querySelectorAll<HTMLElement>(".syntax-line > .row-window-lead")) {
    const line = lineOfElement(lead.parentElement!);
    if (line === null || line > lines.lineCount) continue;
    const start = lines.lineStart(line);
    const rows = wrapRowScreenAt(text, start);
    if (rows && !rowWindowServes(source.slice(start, lines.lineEnd(line)), leadSlice(lead), rows)) renderLine(text, start, line);
  }
}

/** The window of its line (of columns, or of rows when wrapped) that a drawn row or the editing line shows, or null when it shows the whole line. */
export function drawnColumnWindow(element: Element): ColumnSlice | null {
  const lead = element.querySelector<HTMLElement>(":scope > .column-window-lead, :scope > .row-window-lead");
  return lead ? leadSlice(lead) : null;
}
