// Rules of a mouse selection that need no DOM: the anchor of a press, the
// selection of a drag, presses on the text area's own scroll bars, edge
// scrolling and the end of a drag whose button was let go unseen.
import { clamp, getLineRangeAt, type TextRange } from "../text";

type SelectionDirection = "forward" | "backward" | "none";

export interface DirectedSelection extends TextRange {
  direction: SelectionDirection;
}

export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/** The pressed offset, or with Shift the fixed end of the previous selection. */
export function pressAnchor(offset: number, shiftKey: boolean, previous: DirectedSelection): number {
  if (!shiftKey) return offset;
  return previous.direction === "backward" ? previous.end : previous.start;
}

/** The selection from the anchor to the pointer's offset, backward when the pointer lies before the anchor. */
export function dragSelection(anchor: number, offset: number): DirectedSelection {
  return {
    start: Math.min(anchor, offset),
    end: Math.max(anchor, offset),
    direction: offset < anchor ? "backward" : "forward",
  };
}

/** Start of the line that holds the whole range, or null when it spans a line break. */
export function lineHoldingRange(text: string, range: TextRange): number | null {
  const line = getLineRangeAt(text, range.start);
  return range.end <= line.end ? line.start : null;
}

export interface ScrollbarGeometry extends Box {
  offsetWidth: number;
  offsetHeight: number;
  clientWidth: number;
  clientHeight: number;
  scrollWidth: number;
  scrollHeight: number;
  wrap: boolean;
}

/** A press on the text area's own scroll bars belongs to them. */
export function isPressOnScrollbar(x: number, y: number, area: ScrollbarGeometry): boolean {
  const barHeight = !area.wrap && area.scrollWidth > area.clientWidth ? Math.max(12, area.offsetHeight - area.clientHeight) : 0;
  const barWidth = area.scrollHeight > area.clientHeight ? Math.max(12, area.offsetWidth - area.clientWidth) : 0;
  return (barHeight > 0 && y >= area.bottom - barHeight) || (barWidth > 0 && x >= area.right - barWidth);
}

export interface EdgeScrollInput {
  x: number;
  y: number;
  box: Box;
  scrollTop: number;
  horizontalScroll: number;
  /** 24 when not a positive number. */
  lineHeight: number;
  /** 15 when not a positive number. */
  fontSize: number;
  wrap: boolean;
}

/**
 * One step of scrolling for a drag move outside or near the edges: a line
 * up or down above or below the box, and sideways near the left or right
 * edge in no-wrap mode. Holding still scrolls no further, as there is no move.
 */
export function computeEdgeScroll(input: EdgeScrollInput): { scrollTop: number; horizontalScroll: number } {
  const lineHeight = input.lineHeight > 0 ? input.lineHeight : 24;
  const fontSize = input.fontSize > 0 ? input.fontSize : 15;
  const { box, x, y } = input;
  let scrollTop = input.scrollTop;
  if (y < box.top) scrollTop = Math.max(0, scrollTop - lineHeight);
  else if (y > box.bottom) scrollTop += lineHeight;
  let horizontalScroll = input.horizontalScroll;
  if (!input.wrap) {
    const edge = Math.max(24, 2 * fontSize);
    if (x < box.left + edge) horizontalScroll = Math.max(0, horizontalScroll - Math.max(fontSize, box.left + edge - x));
    else if (x > box.right - edge) horizontalScroll += Math.max(fontSize, x - (box.right - edge));
  }
  return { scrollTop, horizontalScroll };
}

/** The point held 1 px inside the box, so a drag outside still finds a row and a column. */
export function clampPointInside(x: number, y: number, box: Box): { x: number; y: number } {
  return {
    x: clamp(x, box.left + 1, Math.max(box.left + 1, box.right - 1)),
    y: clamp(y, box.top + 1, Math.max(box.top + 1, box.bottom - 1)),
  };
}

/**
 * Whether a move still carries the primary button. A release outside the
 * window, or one the page never saw, shows up as a move without it, and the
 * drag must end there.
 */
export function isPrimaryButtonHeld(buttons: number): boolean {
  return (buttons & 1) === 1;
}
