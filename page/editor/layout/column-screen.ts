// The screen's columns outside wrap mode, on the grid very long lines are
// drawn on (see column-window.ts): from the horizontal scroll, the text
// area's width and the editor font's cell.
import { el } from "../../ui";
import { cssNumber } from "../css-number";
import { isWrapMode } from "../settings-access";
import type { ColumnScreen } from "./column-window";
import { getHorizontalScroll } from "./horizontal-scroll";
import { measureCharWidth } from "./measure";

export type CellScreen = ColumnScreen & { charWidth: number };

/** The columns on screen and the cell width, or undefined in wrap mode (lines wrap, and are drawn whole). */
export function screenColumns(style: CSSStyleDeclaration = getComputedStyle(el("editor"))): CellScreen | undefined {
  if (isWrapMode()) return undefined;
  const charWidth = measureCharWidth(style);
  const left = Math.max(0, getHorizontalScroll() - cssNumber(style.paddingLeft, 0));
  const width = el("editor").clientWidth || 1200;
  const first = Math.floor(left / charWidth);
  return { first, last: first + Math.ceil(width / charWidth), tabSize: cellTabSize(style), charWidth };
}

/** The cells of a tab stop. */
export function cellTabSize(style: CSSStyleDeclaration): number {
  return Math.max(1, Math.floor(cssNumber(style.tabSize, 4)) || 4);
}
