// The pointer rules of a tab drag and the small preview window that follows
// a tab outside the page. Pure: the caller reads the theme and the pointer.
import type { PhysicalPosition, WindowOptions } from "../../shell";
import { clamp } from "../../editor";

/** A press becomes a drag once the pointer is this far (straight line) from where it started. */
const DRAG_THRESHOLD_PX = 6;

const TAB_PREVIEW_WIDTH = 240;
const TAB_PREVIEW_HEIGHT = 44;
const TAB_PREVIEW_PAGE = "/tab-preview.html";

export type Point = { x: number; y: number };

export function hasPassedDragThreshold(start: Point, point: Point): boolean {
  return Math.hypot(point.x - start.x, point.y - start.y) >= DRAG_THRESHOLD_PX;
}

/** Outside the page's viewport; the edges still count as inside. */
export function isOutsideViewport(point: Point, viewport: { width: number; height: number }): boolean {
  return point.x < 0 || point.y < 0 || point.x > viewport.width || point.y > viewport.height;
}

/** The theme colours the preview takes, by query key, with their defaults. */
const TAB_PREVIEW_COLORS: ReadonlyArray<{ key: string; variable: string; fallback: string }> = [
  { key: "bg", variable: "--editor-bg-color", fallback: "#242424" },
  { key: "text", variable: "--editor-text-color", fallback: "#BABABA" },
  { key: "muted", variable: "--chrome-muted", fallback: "#7D7D7D" },
  { key: "accent", variable: "--syntax-attribute", fallback: "#1AE3EA" },
  { key: "line", variable: "--chrome-line-strong", fallback: "#555555" },
];

/** A custom property's value, trimmed; the fallback when empty. */
function themeValueOr(value: string | null | undefined, fallback: string): string {
  const trimmed = (value ?? "").trim();
  return trimmed === "" ? fallback : trimmed;
}

/**
 * The preview page's query: title, dirty, then the five colours, URL form
 * encoded, so a title with "&", "#" or "=" arrives whole.
 * `readVariable` gives a custom property's raw value on the document root.
 */
export function buildTabPreviewQuery(title: string, dirty: boolean, readVariable: (name: string) => string): string {
  const query = new URLSearchParams();
  query.set("title", title);
  query.set("dirty", dirty ? "true" : "false");
  for (const color of TAB_PREVIEW_COLORS) query.set(color.key, themeValueOr(readVariable(color.variable), color.fallback));
  return query.toString();
}

export function buildTabPreviewUrl(title: string, dirty: boolean, readVariable: (name: string) => string): string {
  return `${TAB_PREVIEW_PAGE}?${buildTabPreviewQuery(title, dirty, readVariable)}`;
}

/** A fixed 240 × 44 box that floats above everything and never takes the focus. */
export function tabPreviewWindowOptions(url: string, title: string): WindowOptions {
  return {
    url,
    title,
    width: TAB_PREVIEW_WIDTH,
    height: TAB_PREVIEW_HEIGHT,
    minWidth: TAB_PREVIEW_WIDTH,
    minHeight: TAB_PREVIEW_HEIGHT,
    maxWidth: TAB_PREVIEW_WIDTH,
    maxHeight: TAB_PREVIEW_HEIGHT,
    decorations: false,
    transparent: true,
    shadow: false,
    resizable: false,
    alwaysOnTop: true,
    skipTaskbar: true,
    focus: false,
  };
}

/**
 * The preview's top-left corner for the pointer, physical pixels: the grab
 * offsets inside the tab (CSS pixels) kept within the preview's box, so the
 * pointer always lies on it. `scale` turns the offsets into physical pixels.
 */
export function dragPreviewPosition(cursor: PhysicalPosition, offsetX: number, offsetY: number, scale = 1): PhysicalPosition {
  const factor = Number.isFinite(scale) && scale > 0 ? scale : 1;
  return {
    x: Math.round(cursor.x - clamp(offsetX, 10, TAB_PREVIEW_WIDTH - 18) * factor),
    y: Math.round(cursor.y - clamp(offsetY, 8, TAB_PREVIEW_HEIGHT - 8) * factor),
  };
}
