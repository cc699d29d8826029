// The drawn part of the line-number list: one empty `span.line-number` per
// drawn row (the stylesheet's counter draws the number, starting at the
// window's first line), with the active, bracket-match and diagnostic marks
// kept here so rows that scroll into view get theirs.
import { applyWindowPadding, drawnChild, drawnRangeOf, drawnRowSpace, lineOfElement } from "./row-window";
import type { RowRange } from "../layout/visible-rows";
import { lineNumbersList } from "./view-state";

export interface GutterMarks {
  active: number;
  bracketRows: readonly number[];
  diagnosticRows: ReadonlySet<number>;
}

/** The marks of each list (every tab view has its own), read back from its rows when unknown. */
const marksByList = new WeakMap<HTMLElement, GutterMarks>();

function rowsWith(list: HTMLElement, className: string): number[] {
  return [...list.querySelectorAll(`.${className}`)].map((row) => Number((row as HTMLElement).dataset.line)).filter((row) => row >= 1);
}

/** The marks of the mounted list. */
export function gutterMarks(list: HTMLElement = lineNumbersList()): GutterMarks {
  let marks = marksByList.get(list);
  if (!marks) {
    marks = { active: rowsWith(list, "is-active")[0] ?? 0, bracketRows: rowsWith(list, "is-bracket-match"), diagnosticRows: new Set(rowsWith(list, "is-diagnostic")) };
    marksByList.set(list, marks);
  }
  return marks;
}

/** Rows were moved into or out of the list as they are: its marks are read from them again. */
export function forgetGutterMarks(list: HTMLElement): void {
  marksByList.delete(list);
}

function markClass(marks: GutterMarks, row: number): string {
  let name = "line-number";
  if (row === marks.active) name += " is-active";
  if (marks.bracketRows.includes(row)) name += " is-bracket-match";
  if (marks.diagnosticRows.has(row)) name += " is-diagnostic";
  return name;
}

/** Gives the mounted list exactly the rows of `range` (kept when they are drawn already) and their marks. */
export function drawGutterRows(range: RowRange, rows: number): void {
  const list = lineNumbersList();
  const current = drawnRangeOf(list);
  const counter = `editor-line ${range.first - 1}`;
  if (list.style.counterReset !== counter) list.style.counterReset = counter;
  // The gutter is as wide as the document's widest number, not the drawn ones':
  // it keeps its width (and the text its wrap width) wherever the view goes.
  const digits = String(String(Math.max(1, rows)).length);
  if (list.style.getPropertyValue("--line-number-digits") !== digits) list.style.setProperty("--line-number-digits", digits);
  applyWindowPadding(list, drawnRowSpace(range, rows));
  if (current && current.first === range.first) {
    // Same first row: rows come or go at the end only, so the rows that
    // stay keep their measured heights and no counter before them recounts.
    for (let extra = current.last - range.last; extra > 0 && list.lastElementChild; extra -= 1) list.lastElementChild.remove();
    if (range.last > current.last) list.insertAdjacentHTML("beforeend", gutterRowsHtml(list, current.last + 1, range.last));
    return;
  }
  list.innerHTML = gutterRowsHtml(list, range.first, range.last);
}

function gutterRowsHtml(list: HTMLElement, first: number, last: number): string {
  const marks = gutterMarks(list);
  let html = "";
  for (let row = first; row <= last; row += 1) html += `<span class="${markClass(marks, row)}" data-line="${row}"></span>`;
  return html;
}

/** Empties the mounted list (no tab, or a lightweight tab). */
export function clearGutterRows(): void {
  const list = lineNumbersList();
  while (list.lastChild) list.lastChild.remove();
  list.style.removeProperty("counter-reset");
  applyWindowPadding(list, { before: 0, after: 0 });
  forgetGutterMarks(list);
}

/**
 * New marks: only the drawn rows that carried or now carry one are touched,
 * and when the marks outnumber the drawn rows (a thousand findings), each
 * drawn row once instead.
 */
export function setGutterMarks(active: number, bracketRows: readonly number[], diagnosticRows?: ReadonlySet<number>): void {
  const list = lineNumbersList();
  const old = gutterMarks(list);
  const marks = { active, bracketRows, diagnosticRows: diagnosticRows ?? old.diagnosticRows };
  marksByList.set(list, marks);
  const restyle = (child: HTMLElement, row: number) => {
    const name = markClass(marks, row);
    // Heights measured in wrap mode live in the style attribute and stay.
    if (child.className !== name) child.className = name;
  };
  const markCount = 2 + old.bracketRows.length + bracketRows.length + old.diagnosticRows.size + marks.diagnosticRows.size;
  if (markCount > list.childElementCount) {
    for (const child of list.children) {
      const row = lineOfElement(child);
      if (row !== null) restyle(child as HTMLElement, row);
    }
    return;
  }
  const touched = new Set<number>([old.active, ...old.bracketRows, ...old.diagnosticRows, active, ...bracketRows, ...marks.diagnosticRows]);
  for (const row of touched) {
    const child = drawnChild(list, row);
    if (child) restyle(child, row);
  }
}
