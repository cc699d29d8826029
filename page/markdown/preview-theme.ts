// The Markdown preview's own look: the stored record, its defaults and ranges,
// reading it tolerantly, stepping its numbers and the CSS variables it sets.

export type PreviewThemeSection = "preview" | "code" | "outline";
export type PreviewColorKey = "background" | "text" | "comment";
export type PreviewNumberKey = "fontSize" | "letterSpacing" | "lineHeight" | "contentWidth";

export type MarkdownPreviewTheme = {
  autoExpandOutline: boolean;
  preview: { background: string; text: string; fontSize: number; letterSpacing: number; lineHeight: number; contentWidth: number };
  code: { background: string; text: string; comment: string; fontSize: number; letterSpacing: number; lineHeight: number };
  outline: { background: string; text: string; fontSize: number; letterSpacing: number; lineHeight: number };
};

export const PREVIEW_THEME_STORAGE_KEY = "editor.markdownPreviewTheme";

export const defaultPreviewTheme: Readonly<MarkdownPreviewTheme> = {
  autoExpandOutline: true,
  preview: { background: "#2E2E2E", text: "#E4E2E2", fontSize: 14.4, letterSpacing: 0, lineHeight: 1.65, contentWidth: 760 },
  code: { background: "#45474A", text: "#E4E2E2", comment: "#1A1A1A", fontSize: 12.96, letterSpacing: 0, lineHeight: 1.65 },
  outline: { background: "#505760", text: "#E4E2E2", fontSize: 12, letterSpacing: -0.4, lineHeight: 1 },
};

export type NumberRange = { min: number; max: number; step: number; unit: "px" | "" };

export const previewNumberRanges: Readonly<Record<PreviewNumberKey, NumberRange>> = {
  fontSize: { min: 10, max: 48, step: 1, unit: "px" },
  letterSpacing: { min: -1, max: 8, step: 0.1, unit: "px" },
  lineHeight: { min: 1, max: 3, step: 0.05, unit: "" },
  contentWidth: { min: 240, max: 2400, step: 40, unit: "px" },
};

export const previewThemeSections: readonly PreviewThemeSection[] = ["preview", "code", "outline"];

const COLOR_KEYS: readonly PreviewColorKey[] = ["background", "text", "comment"];
const NUMBER_KEYS: readonly PreviewNumberKey[] = ["fontSize", "letterSpacing", "lineHeight", "contentWidth"];
const COLOR = /^#[0-9a-f]{6}$/i;

type SectionRecord = Record<string, string | number>;

/** The colour and number keys a section has, in the record's order. */
export function sectionKeys(section: PreviewThemeSection): { colors: PreviewColorKey[]; numbers: PreviewNumberKey[] } {
  const keys = Object.keys(defaultPreviewTheme[section]);
  return {
    colors: COLOR_KEYS.filter((key) => keys.includes(key)),
    numbers: NUMBER_KEYS.filter((key) => keys.includes(key)),
  };
}

function copyPreviewTheme(theme: Readonly<MarkdownPreviewTheme>): MarkdownPreviewTheme {
  return {
    autoExpandOutline: theme.autoExpandOutline,
    preview: { ...theme.preview },
    code: { ...theme.code },
    outline: { ...theme.outline },
  };
}

/** "#" and six hexadecimal digits in upper case, or null for anything else. */
export function normalizeColor(value: unknown): string | null {
  return typeof value === "string" && COLOR.test(value) ? value.toUpperCase() : null;
}

/** Clamped to the key's range and rounded to two decimals. */
function clampThemeNumber(key: PreviewNumberKey, value: number): number {
  const { min, max } = previewNumberRanges[key];
  return Math.round(Math.min(max, Math.max(min, value)) * 100) / 100;
}

/** One step down or up from the value, clamped and rounded. */
export function stepThemeNumber(key: PreviewNumberKey, value: number, direction: -1 | 1): number {
  return clampThemeNumber(key, value + direction * previewNumberRanges[key].step);
}

/** Whether the "−" (down) or "+" (up) button of a value is disabled. */
export function isStepDisabled(key: PreviewNumberKey, value: number, direction: -1 | 1): boolean {
  const { min, max } = previewNumberRanges[key];
  return direction < 0 ? value <= min : value >= max;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/**
 * The stored text as a complete, valid record: every valid value is kept (colours
 * in upper case, numbers clamped and rounded), everything else takes its default.
 */
export function normalizePreviewTheme(stored: string | null): MarkdownPreviewTheme {
  const theme = copyPreviewTheme(defaultPreviewTheme);
  let parsed: unknown = {};
  if (stored !== null) {
    try {
      parsed = JSON.parse(stored);
    } catch {
      parsed = null;
    }
  }
  if (!isRecord(parsed)) return theme;
  if (typeof parsed.autoExpandOutline === "boolean") theme.autoExpandOutline = parsed.autoExpandOutline;
  for (const section of previewThemeSections) {
    const source = parsed[section];
    if (!isRecord(source)) continue;
    const target = theme[section] as SectionRecord;
    const { colors, numbers } = sectionKeys(section);
    for (const key of colors) {
      const color = normalizeColor(source[key]);
      if (color !== null) target[key] = color;
    }
    for (const key of numbers) {
      const value = source[key];
      if (typeof value === "number" && Number.isFinite(value)) target[key] = clampThemeNumber(key, value);
    }
  }
  return theme;
}

function kebab(key: string): string {
  return key.replace(/[A-Z]/g, (letter) => `-${letter.toLowerCase()}`);
}

/** The seventeen "--md-" variables of a record, in the record's order. */
export function previewThemeVariables(theme: Readonly<MarkdownPreviewTheme>): Array<[name: string, value: string]> {
  const variables: Array<[string, string]> = [];
  for (const section of previewThemeSections) {
    const record = theme[section] as SectionRecord;
    const { colors, numbers } = sectionKeys(section);
    const keys = Object.keys(record).filter((key) => (colors as string[]).includes(key) || (numbers as string[]).includes(key));
    for (const key of keys) {
      const value = record[key]!;
      const unit = typeof value === "number" ? previewNumberRanges[key as PreviewNumberKey].unit : "";
      variables.push([`--md-${section}-${kebab(key)}`, `${value}${unit}`]);
    }
  }
  return variables;
}
