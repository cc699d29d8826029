// The horizontal scroll of the text: the own scroll bar's outside wrap mode
// when it is shown, else the text area's.
import { el } from "../../ui";
import { isWrapMode } from "../settings-access";

export function ownScrollbar(): HTMLElement {
  return el("editor-horizontal-scrollbar");
}

export function usesOwnScrollbar(): boolean {
  return !isWrapMode() && !ownScrollbar().hidden;
}

export function getHorizontalScroll(): number {
  return usesOwnScrollbar() ? ownScrollbar().scrollLeft : el<HTMLTextAreaElement>("editor").scrollLeft;
}
