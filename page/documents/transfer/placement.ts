// Where a detached window opens and what the shell is asked to create. Pure:
// the caller reads the geometry from the shell and the screen.
import type { PhysicalPosition, PhysicalSize, WindowOptions } from "../../shell";
import { detachedWindowUrl } from "./window-labels";

const DETACHED_MIN_WIDTH = 640;
const DETACHED_MIN_HEIGHT = 420;
/** The size the user may shrink a detached window to. */
const DETACHED_RESIZE_MIN = 420;
const DETACHED_FALLBACK_SIZE = { width: 1000, height: 720 } as const;

export type DetachedWindowPlacement = { x?: number; y?: number; width: number; height: number };
/** A screen's usable area in logical pixels (`screen.availLeft`, `availTop`, `availWidth`, `availHeight`). */
type ScreenArea = { x: number; y: number; width: number; height: number };

export type PlacementGeometry = {
  /** The pointer, physical pixels. */
  cursor: PhysicalPosition;
  /** This window's outer size, physical pixels. */
  outerSize: PhysicalSize;
  scaleFactor: number;
  screen?: ScreenArea | null;
};

function finite(...values: number[]): boolean {
  return values.every(Number.isFinite);
}

/** The pointer lies on this screen; on another one its bounds are unknown and the shell keeps the window on it. */
function isOnScreen(x: number, y: number, screen: ScreenArea): boolean {
  if (!finite(screen.x, screen.y, screen.width, screen.height) || screen.width <= 0 || screen.height <= 0) return false;
  return x >= screen.x && x <= screen.x + screen.width && y >= screen.y && y <= screen.y + screen.height;
}

function fitInto(start: number, size: number, areaStart: number, areaSize: number): number {
  return Math.max(areaStart, Math.min(start, areaStart + areaSize - size));
}

/**
 * The new window's top-left corner at the pointer with this window's size,
 * at least 640 × 420, in logical pixels. On the screen given (the one the
 * pointer is on) it is moved, and when larger than the screen shrunk down to
 * the minimum at most, so it stays visible.
 * Without usable geometry: the fallback size and no position.
 */
export function computeDetachedWindowPlacement(geometry: PlacementGeometry | null): DetachedWindowPlacement {
  if (!geometry) return { ...DETACHED_FALLBACK_SIZE };
  const { cursor, outerSize, screen } = geometry;
  const scale = Number.isFinite(geometry.scaleFactor) && geometry.scaleFactor > 0 ? geometry.scaleFactor : 1;
  if (!finite(cursor.x, cursor.y, outerSize.width, outerSize.height)) return { ...DETACHED_FALLBACK_SIZE };
  let x = Math.round(cursor.x / scale);
  let y = Math.round(cursor.y / scale);
  let width = Math.max(DETACHED_MIN_WIDTH, Math.round(outerSize.width / scale));
  let height = Math.max(DETACHED_MIN_HEIGHT, Math.round(outerSize.height / scale));
  if (screen && isOnScreen(x, y, screen)) {
    width = Math.max(DETACHED_MIN_WIDTH, Math.min(width, Math.floor(screen.width)));
    height = Math.max(DETACHED_MIN_HEIGHT, Math.min(height, Math.floor(screen.height)));
    x = Math.round(fitInto(x, width, screen.x, screen.width));
    y = Math.round(fitInto(y, height, screen.y, screen.height));
  }
  return { x, y, width, height };
}

/** The shell's creation options for a detached window. */
export function detachedWindowOptions(id: string, title: string, placement: DetachedWindowPlacement): WindowOptions {
  return {
    url: detachedWindowUrl(id),
    title,
    ...(placement.x !== undefined && placement.y !== undefined ? { x: placement.x, y: placement.y } : {}),
    width: placement.width,
    height: placement.height,
    minWidth: DETACHED_RESIZE_MIN,
    minHeight: DETACHED_RESIZE_MIN,
    preventOverflow: true,
    resizable: true,
    focus: true,
  };
}
