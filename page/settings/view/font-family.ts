// Font-family values: the stored family made safe to fall back on, the value
// of a font name in the font list, and whether a family draws every
// character with the same width.
import { DEFAULT_FONT_FAMILY } from "../../ui";

/** Appended to a stored family that names no fallback of its own. */
const FAMILY_TAIL = ', "MS Gothic", monospace';
/** Appended to a font name of the font list. */
const CHOICE_TAIL = ', "MS Gothic", ui-monospace, monospace';

/**
 * A family as the editor uses it: blank is the default; one that names MS
 * Gothic stays as it is; one that ends in the generic monospace gets the
 * family tail in its place, and one that names monospace elsewhere stays;
 * any other gets the family tail after it.
 */
export function normalizeFontFamily(value: string): string {
  const family = value.trim();
  if (family === "") return DEFAULT_FONT_FAMILY;
  if (family.includes("MS Gothic")) return family;
  if (/\bmonospace\b/.test(family)) {
    return family.replace(/,\s*monospace\s*$/i, FAMILY_TAIL);
  }
  return family + FAMILY_TAIL;
}

/**
 * The family value of a font name: a list (with a comma) as it is, a quoted
 * name with the choice tail, any other name quoted (backslashes and double
 * quotes escaped) with the choice tail; blank gives `current`.
 */
export function fontChoiceValue(name: string, current: string): string {
  const trimmed = name.trim();
  if (trimmed === "") return current;
  if (trimmed.includes(",")) return trimmed;
  if (trimmed.length >= 2 && /^["']/.test(trimmed) && /["']$/.test(trimmed)) return trimmed + CHOICE_TAIL;
  return `"${trimmed.replaceAll("\\", "\\\\").replaceAll('"', '\\"')}"${CHOICE_TAIL}`;
}

/** Characters whose advance widths differ in every proportional font. */
const probeCharacters = ["'", "i", "W", "m", "0", "@"];

/** Widest minus narrowest probe at 32 px that still counts as one width. */
const monospaceSpread = 0.15;

/**
 * Whether the family draws the probe characters with one width, as the
 * engine resolves it (a font that is not installed is measured in its
 * fallback). Without a measuring context, a name with "mono" in it or
 * naming Consolas counts as monospace.
 */
export function isMonospaceFamily(value: string, context: CanvasRenderingContext2D | null): boolean {
  if (!context) return value.toLowerCase().includes("mono") || value.includes("Consolas");
  context.font = `400 32px ${value}`;
  const widths = probeCharacters.map((character) => context.measureText(character).width);
  return Math.max(...widths) - Math.min(...widths) <= monospaceSpread;
}
