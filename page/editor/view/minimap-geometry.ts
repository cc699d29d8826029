// The minimap's arithmetic: squeezing the rows into the track, the viewport
// box, the contrast boost of squeezed text, the auto-scroll step of a drag
// and the rows that carry search marks. No DOM here.
import { formatRgbHex, parseHexColor } from "../colors";
import type { TextRange } from "../text";
import type { LineLookup } from "../model/line-index";

export const minimapRowHeight = 4;
export const maximumCompressedRows = 1000;
const minimumViewportHeight = 24;
export const minimapRowCharacters = 240;

export interface MinimapGeometryInput {
  rows: number;
  rowHeight?: number;
  trackHeight: number;
  scrollHeight: number;
  clientHeight: number;
  scrollTop: number;
  maximumCompressedRows?: number;
  minimumViewportHeight?: number;
}

export interface MinimapGeometry {
  naturalContentHeight: number;
  contentHeight: number;
  contentScale: number;
  viewportHeight: number;
  viewportTop: number;
  maxScrollTop: number;
  maxTrackScrollTop: number;
  trackScrollTop: number;
}

function clamp(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, value));
}

function finiteOr(value: number | undefined, fallback: number): number {
  return value !== undefined && Number.isFinite(value) ? value : fallback;
}

export function computeMinimapGeometry(input: MinimapGeometryInput): MinimapGeometry {
  const rows = Math.max(1, Math.floor(finiteOr(input.rows, 1)));
  const rowHeight = Math.max(0.1, finiteOr(input.rowHeight, minimapRowHeight));
  const trackHeight = Math.max(1, finiteOr(input.trackHeight, 1));
  const compressedRows = Math.max(1, Math.floor(finiteOr(input.maximumCompressedRows, maximumCompressedRows)));
  const scrollHeight = Math.max(1, finiteOr(input.scrollHeight, 1));
  const clientHeight = Math.max(0, finiteOr(input.clientHeight, 0));
  const scrollTop = finiteOr(input.scrollTop, 0);
  const minimumViewport = finiteOr(input.minimumViewportHeight, minimumViewportHeight);

  const naturalContentHeight = rows * rowHeight;
  const smallestScale = Math.min(1, trackHeight / (compressedRows * rowHeight));
  const contentScale = Math.min(1, Math.max(smallestScale, trackHeight / naturalContentHeight));
  const contentHeight = naturalContentHeight * contentScale;
  const maxScrollTop = Math.max(0, scrollHeight - clientHeight);
  const viewportHeight = clamp(
    (clientHeight / scrollHeight) * contentHeight,
    Math.min(contentHeight, Math.max(0, minimumViewport)),
    contentHeight,
  );
  const fraction = maxScrollTop > 0 ? clamp(scrollTop / maxScrollTop, 0, 1) : 0;
  const viewportTop = fraction * Math.max(0, contentHeight - viewportHeight);
  const maxTrackScrollTop = Math.max(0, contentHeight - trackHeight);
  const trackScrollTop = clamp(viewportTop + viewportHeight / 2 - trackHeight / 2, 0, maxTrackScrollTop);
  return {
    naturalContentHeight,
    contentHeight,
    contentScale,
    viewportHeight,
    viewportTop,
    maxScrollTop,
    maxTrackScrollTop,
    trackScrollTop,
  };
}

/** How far squeezed text is pushed from the background: 1 down to a scale of 0.32, then up to 2. */
export function minimapContrastMultiplier(scale: number | undefined): number {
  const s = clamp(scale === undefined || scale === 0 || !Number.isFinite(scale) ? 1 : scale, 0.01, 1);
  if (s >= 0.32) return 1;
  return clamp(1 + 0.3 * Math.log2(0.32 / s), 1, 2);
}

export interface MinimapTextColor {
  color: string;
  multiplier: number;
}

/** The rendered minimap text colour for a scale; the plain text colour when either colour is not hexadecimal. */
export function minimapTextColor(background: string, text: string, scale: number | undefined): MinimapTextColor {
  const back = parseHexColor(background);
  const front = parseHexColor(text);
  if (!back || !front) return { color: text, multiplier: 1 };
  const multiplier = minimapContrastMultiplier(scale);
  const push = (b: number, t: number) => b + (t - b) * multiplier;
  return {
    color: formatRgbHex({
      red: push(back.red, front.red),
      green: push(back.green, front.green),
      blue: push(back.blue, front.blue),
    }),
    multiplier,
  };
}

/** Scroll step per frame while a drag is beyond the track: up to 24 px, 0 inside it. */
export function minimapAutoScrollStep(y: number, trackTop: number, trackBottom: number, maximum = 24): number {
  if (y < trackTop) return -Math.min(maximum, Math.max(1, (trackTop - y) * 0.35));
  if (y > trackBottom) return Math.min(maximum, Math.max(1, (y - trackBottom) * 0.35));
  return 0;
}

export interface MinimapSearchMarks {
  /** 1-based rows holding at least one match, in order, each once. */
  rows: number[];
  /** 1-based rows of the active match. */
  activeRows: number[];
}

/** The rows of the matches (in their order), each looked up in the text's line index. */
export function findMinimapSearchRows(
  lines: Pick<LineLookup, "lineAt">,
  matches: readonly TextRange[],
  active: TextRange | null,
): MinimapSearchMarks {
  const rows: number[] = [];
  const activeRows: number[] = [];
  for (const match of matches) {
    const row = lines.lineAt(match.start);
    if (rows[rows.length - 1] !== row) rows.push(row);
    if (active && active.start === match.start && active.end === match.end) activeRows.push(row);
  }
  return { rows, activeRows };
}
