// Arithmetic of the toolbar's scroll buttons and of horizontal wheel scrolling.

export type ScrollButtonsState =
  | { overflow: false }
  | { overflow: true; leftDisabled: boolean; rightDisabled: boolean };

export function toolbarScrollButtonsState(scrollWidth: number, clientWidth: number, scrollLeft: number): ScrollButtonsState {
  if (scrollWidth - clientWidth <= 1) return { overflow: false };
  const max = Math.max(0, scrollWidth - clientWidth);
  return { overflow: true, leftDisabled: scrollLeft <= 1, rightDisabled: scrollLeft >= max - 1 };
}

/** One press of a scroll button moves this far. */
export function toolbarScrollStep(clientWidth: number): number {
  return Math.max(120, Math.floor(clientWidth * 0.8));
}

/** The wheel's dominant axis decides; a mostly vertical wheel scrolls sideways too. */
export function horizontalWheelDelta(deltaX: number, deltaY: number): number {
  return Math.abs(deltaX) > Math.abs(deltaY) ? deltaX : deltaY;
}
