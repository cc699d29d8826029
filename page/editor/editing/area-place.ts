// Where `#editor` sits in the scroller that gives the document its height.
// The rows above and below what the text area holds are space in the
// scroller (a spacer as tall as the document), not lines of the text area,
// so WebKit lays out only the lines it holds. Without wrapping every height
// is a count of rows in CSS (it follows the row height as the font changes);
// in wrap mode the text area's own height is measured, as it wraps its lines
// itself.
import { documentScroller, editorTextArea } from "../dom";

export interface AreaPlace {
  /** Rows of space above the text area and below it. */
  rowsAbove: number;
  rowsBelow: number;
  /** The rows the text area holds, or null when its height is to be measured. */
  rows: number | null;
}

let placed: AreaPlace = { rowsAbove: 0, rowsBelow: 0, rows: 1 };

function setVariable(style: CSSStyleDeclaration, name: string, value: string | null): void {
  if (value === null) {
    if (style.getPropertyValue(name) !== "") style.removeProperty(name);
  } else if (style.getPropertyValue(name) !== value) {
    style.setProperty(name, value);
  }
}

/** The text area's height as it lays out what it holds (padding included). */
function measuredHeight(editor: HTMLTextAreaElement): number {
  const style = editor.style;
  style.height = "0px";
  style.minHeight = "0px";
  const height = editor.scrollHeight;
  style.removeProperty("height");
  style.removeProperty("min-height");
  return height;
}

/** Puts the text area at its place and sizes the scroller's spacer around it. */
export function placeArea(place: AreaPlace): void {
  placed = { ...place };
  const style = documentScroller().style;
  setVariable(style, "--area-rows-above", String(place.rowsAbove));
  setVariable(style, "--area-rows-below", String(place.rowsBelow));
  setVariable(style, "--area-rows", place.rows === null ? null : String(place.rows));
  setVariable(style, "--area-height", place.rows === null ? `${measuredHeight(editorTextArea())}px` : null);
}

/** The rows of space above the text area. */
export function rowsAboveArea(): number {
  return placed.rowsAbove;
}

/** The text area's lines changed natively (typing, a composition): its height follows. */
export function refitAreaHeight(rows: number | null): void {
  if (rows === placed.rows && rows !== null) return;
  placeArea({ ...placed, rows });
}

/**
 * The text area scrolled inside itself (its content outgrew the height it
 * was given): it is refitted and the scroller takes that scroll instead.
 */
export function settleAreaScroll(): void {
  const editor = editorTextArea();
  const inner = editor.scrollTop;
  if (inner === 0) return;
  placeArea({ ...placed, rows: null });
  editor.scrollTop = 0;
  documentScroller().scrollTop += inner;
}
