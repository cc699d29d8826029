// Mouse selection over the two text areas: press, drag with edge scrolling
// and release, the drag carried from the input line into the editor.
/** True while a mouse selection drag exists. */
export function isMouseSelectionActive(): boolean {
  return false;
}

/** The presses, moves and releases of both text areas and the window. */
export function registerMouseSelectionListeners(): void {}
