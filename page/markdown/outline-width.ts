// The contents tree's width: limits, the resizer's drag and its keys.
import { el, writeStoredText } from "../ui";
import { clamp } from "../editor";
import { markdownState } from "./state";

const OUTLINE_MIN_WIDTH = 140;
const OUTLINE_MAX_WIDTH = 520;

/** The width the tree takes in a section this wide. */
export function limitOutlineWidth(width: number, sectionWidth: number): number {
  const largest = clamp(sectionWidth - 160, OUTLINE_MIN_WIDTH, OUTLINE_MAX_WIDTH);
  return clamp(Math.round(width), OUTLINE_MIN_WIDTH, largest);
}

export function setOutlineWidth(width: number): void {
  const section = el("markdown-preview");
  const value = limitOutlineWidth(width, section.getBoundingClientRect().width);
  markdownState.outlineWidth = value;
  section.style.setProperty("--markdown-outline-width", `${value}px`);
  const resizer = el("markdown-outline-resizer");
  resizer.setAttribute("aria-valuemin", String(OUTLINE_MIN_WIDTH));
  resizer.setAttribute("aria-valuemax", String(limitOutlineWidth(OUTLINE_MAX_WIDTH, section.getBoundingClientRect().width)));
  resizer.setAttribute("aria-valuenow", String(value));
}

/** Ends a drag of the resizer and stores the width. */
export function endOutlineResize(event: PointerEvent): void {
  const resizer = el("markdown-outline-resizer");
  if (resizer.hasPointerCapture(event.pointerId)) resizer.releasePointerCapture(event.pointerId);
  if (!markdownState.outlineResizeDrag) return;
  markdownState.outlineResizeDrag = null;
  writeStoredText("editor.markdownOutlineWidth", String(markdownState.outlineWidth));
}

/** A press on the resizer starts a drag; each captured move sets the width. */
export function wireOutlineResizer(): void {
  const resizer = el("markdown-outline-resizer");
  resizer.addEventListener("pointerdown", (event) => {
    if (event.button !== 0) return;
    event.preventDefault();
    markdownState.outlineResizeDrag = { pointerX: event.clientX, width: el("markdown-outline").getBoundingClientRect().width };
    resizer.setPointerCapture(event.pointerId);
    resizer.focus({ preventScroll: true });
  });
  resizer.addEventListener("pointermove", (event) => {
    const drag = markdownState.outlineResizeDrag;
    if (!drag || !resizer.hasPointerCapture(event.pointerId)) return;
    setOutlineWidth(drag.width + event.clientX - drag.pointerX);
  });
}
