// Colour helpers for the swatches of colour codes in the drawn lines.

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

/** Black or white, whichever contrasts more with the colour. */
export function pickReadableTextColor(color: RgbColor): "#000000" | "#FFFFFF" {
  const luminance =
    0.2126 * linearChannel(color.red) + 0.7152 * linearChannel(color.green) + 0.0722 * linearChannel(color.blue);
  return (luminance + 0.05) / 0.05 >= 1.05 / (luminance + 0.05) ? "#000000" : "#FFFFFF";
}

export function mixColors(a: RgbColor, b: RgbColor, weight: number): RgbColor {
  const w = Math.min(1, Math.max(0, weight));
  return {
    red: a.red * w + b.red * (1 - w),
    green: a.green * w + b.green * (1 - w),
    blue: a.blue * w + b.blue * (1 - w),
  };
}
