// Where a toolbar popover goes under its button, in window coordinates.

export type ButtonRect = { left: number; bottom: number };
export type PopoverPosition = { left: number; top: number };

/** Used when the panel reports no width yet. */
const FALLBACK_POPOVER_WIDTH = 320;

export function computePopoverPosition(
  button: ButtonRect,
  panelWidth: number,
  innerWidth: number,
  innerHeight: number,
): PopoverPosition {
  const width = Math.min(panelWidth || FALLBACK_POPOVER_WIDTH, innerWidth - 16);
  const maxLeft = Math.max(8, innerWidth - width - 8);
  const left = Math.min(Math.max(button.left, 8), maxLeft);
  const top = Math.min(button.bottom + 7, Math.max(8, innerHeight - 80));
  return { left, top };
}
