// Colour helpers on hexadecimal colour codes and {red, green, blue} colours:
// the swatches of colour codes in the drawn lines, the minimap, the theme and
// the colour picker.

export interface RgbColor {
  red: number;
  green: number;
  blue: number;
}

export interface RgbaColor extends RgbColor {
  alpha: number;
}

/** "#abc" and "#abcd" expand by doubling each digit; everything is upper-cased. */
export function normalizeHexColor(text: string): string {
  const trimmed = text.trim();
  const short = /^#([0-9a-f]{3,4})$/i.exec(trimmed);
  const expanded = short ? `#${[...short[1]!].map((digit) => digit + digit).join("")}` : trimmed;
  return expanded.toUpperCase();
}

export function parseHexColorAlpha(text: string): RgbaColor | null {
  const match = /^#([0-9A-F]{2})([0-9A-F]{2})([0-9A-F]{2})([0-9A-F]{2})?$/.exec(normalizeHexColor(text));
  if (!match) return null;
  return {
    red: parseInt(match[1]!, 16),
    green: parseInt(match[2]!, 16),
    blue: parseInt(match[3]!, 16),
    alpha: match[4] === undefined ? 1 : parseInt(match[4], 16) / 255,
  };
}

export function parseHexColor(text: string): RgbColor | null {
  const color = parseHexColorAlpha(text);
  return color ? { red: color.red, green: color.green, blue: color.blue } : null;
}

function linearChannel(value: number): number {
  const c = value / 255;
  return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
}

/** #RRGGBB: each channel rounded and limited to 0..255. */
export function formatRgbHex(color: RgbColor): string {
  const hex = (value: number) => Math.min(255, Math.max(0, Math.round(value))).toString(16).padStart(2, "0");
  return `#${hex(color.red)}${hex(color.green)}${hex(color.blue)}`.toUpperCase();
}

/** Relative luminance, 0 (black) to 1 (white). */
export function relativeLuminance(color: RgbColor): number {
  return 0.2126 * linearChannel(color.red) + 0.7152 * linearChannel(color.green) + 0.0722 * linearChannel(color.blue);
}

/** (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white. */
export function contrastRatio(a: RgbColor, b: RgbColor): number {
  const first = relativeLuminance(a);
  const second = relativeLuminance(b);
  return (Math.max(first, second) + 0.05) / (Math.min(first, second) + 0.05);
}

/** Black or white, whichever contrasts more with the colour. */
export function pickReadableTextColor(color: RgbColor): "#000000" | "#FFFFFF" {
  const luminance = relativeLuminance(color);
  return (luminance + 0.05) / 0.05 >= 1.05 / (luminance + 0.05) ? "#000000" : "#FFFFFF";
}

/** The trimmed text upper-cased when it is "#" and six hexadecimal digits; else the fallback. */
export function toValidHexColor(text: string, fallback: string): string {
  const code = text.trim().toUpperCase();
  return /^#[0-9A-F]{6}$/.test(code) ? code : fallback;
}

export function mixColors(a: RgbColor, b: RgbColor, weight: number): RgbColor {
  const w = Math.min(1, Math.max(0, weight));
  return {
    red: a.red * w + b.red * (1 - w),
    green: a.green * w + b.green * (1 - w),
    blue: a.blue * w + b.blue * (1 - w),
  };
}

const minimumHighlightContrast = 3;

function parseStrictRgbHex(text: string, fallback: RgbColor): RgbColor {
  const match = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(text.trim());
  if (!match) return fallback;
  return { red: parseInt(match[1]!, 16), green: parseInt(match[2]!, 16), blue: parseInt(match[3]!, 16) };
}

function moveToward(from: RgbColor, to: RgbColor, fraction: number): RgbColor {
  return {
    red: from.red + (to.red - from.red) * fraction,
    green: from.green + (to.green - from.green) * fraction,
    blue: from.blue + (to.blue - from.blue) * fraction,
  };
}

/**
 * A highlight surface that keeps a contrast of at least 3 against the
 * background: the accent itself when it does, else the accent moved toward
 * black or white (whichever reads on the background) just far enough, found
 * by sixteen bisection steps; with the text colour that reads on the surface
 * and an outline in the contrast colour when the accent had to move.
 */
export function accessibleHighlightColors(accent: string, background: string): { surface: string; text: string; outline: string } {
  const accentColor = parseStrictRgbHex(accent, { red: 0x53, green: 0xa6, blue: 0xff });
  const backgroundColor = parseStrictRgbHex(background, { red: 0x2b, green: 0x34, blue: 0x40 });
  const contrastText = pickReadableTextColor(backgroundColor);
  const contrastColor = parseHexColor(contrastText)!;
  let surface = accentColor;
  const adjusted = contrastRatio(accentColor, backgroundColor) < minimumHighlightContrast;
  if (adjusted) {
    let low = 0;
    let high = 1;
    for (let step = 0; step < 16; step += 1) {
      const middle = (low + high) / 2;
      if (contrastRatio(moveToward(accentColor, contrastColor, middle), backgroundColor) >= minimumHighlightContrast) high = middle;
      else low = middle;
    }
    surface = moveToward(accentColor, contrastColor, high);
  }
  const surfaceText = formatRgbHex(surface);
  return { surface: surfaceText, text: pickReadableTextColor(surface), outline: adjusted ? contrastText : surfaceText };
}

/** Hue in degrees, saturation and value 0..1 → channels 0..255, unrounded. */
export function hsvToRgb(hue: number, saturation: number, value: number): RgbColor {
  const chroma = value * saturation;
  const sector = hue / 60;
  const x = chroma * (1 - Math.abs((sector % 2) - 1));
  const m = value - chroma;
  const [red, green, blue] =
    sector < 1 ? [chroma, x, 0] : sector < 2 ? [x, chroma, 0] : sector < 3 ? [0, chroma, x] : sector < 4 ? [0, x, chroma] : sector < 5 ? [x, 0, chroma] : [chroma, 0, x];
  return { red: (red + m) * 255, green: (green + m) * 255, blue: (blue + m) * 255 };
}

/** Channels 0..255 → hue in degrees (0..360), saturation and value 0..1. */
export function rgbToHsv(color: RgbColor): { hue: number; saturation: number; value: number } {
  const r = color.red / 255;
  const g = color.green / 255;
  const b = color.blue / 255;
  const max = Math.max(r, g, b);
  const delta = max - Math.min(r, g, b);
  let hue = 0;
  if (delta !== 0) {
    if (max === r) hue = 60 * ((((g - b) / delta) % 6));
    else if (max === g) hue = 60 * ((b - r) / delta + 2);
    else hue = 60 * ((r - g) / delta + 4);
  }
  if (hue < 0) hue += 360;
  return { hue, saturation: max === 0 ? 0 : delta / max, value: max };
}
