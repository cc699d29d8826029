// Horizontal scrolling of the toolbar (buttons and wheel) and of the tab bar.
import { el, part } from "../ui";
import { repositionOpenPopovers } from "./popovers";
import { horizontalWheelDelta, toolbarScrollButtonsState, toolbarScrollStep } from "../editor";

export function updateToolbarScrollButtons(): void {
  const frame = part("toolbar-frame");
  const left = el<HTMLButtonElement>("toolbar-scroll-left");
  const right = el<HTMLButtonElement>("toolbar-scroll-right");
  const state = toolbarScrollButtonsState(frame.scrollWidth, frame.clientWidth, frame.scrollLeft);
  if (!state.overflow) {
    left.hidden = true;
    right.hidden = true;
    frame.scrollLeft = 0;
    return;
  }
  left.hidden = false;
  right.hidden = false;
  left.disabled = state.leftDisabled;
  right.disabled = state.rightDisabled;
}

export function scrollToolbarBy(direction: -1 | 1): void {
  const frame = part("toolbar-frame");
  frame.scrollLeft += direction * toolbarScrollStep(frame.clientWidth);
  updateToolbarScrollButtons();
  repositionOpenPopovers();
}

/** Scrolls sideways by the wheel; the default is kept when nothing moved. */
export function scrollHorizontallyByWheel(element: HTMLElement, event: WheelEvent): void {
  if (event.ctrlKey || element.scrollWidth <= element.clientWidth + 1) return;
  const delta = horizontalWheelDelta(event.deltaX, event.deltaY);
  if (delta === 0) return;
  const before = element.scrollLeft;
  element.scrollLeft = before + delta;
  if (element.scrollLeft !== before) event.preventDefault();
}
