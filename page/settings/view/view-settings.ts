// The five view settings as values: reading the stored record, the steps of
// each control with their limits, and the stylesheet variables and labels.
import { DEFAULT_FONT_FAMILY } from "../../ui";
import { normalizeFontFamily } from "./font-family";

export type ViewSettings = {
  fontScale: number;
  lineHeight: number;
  fontFamily: string;
  fontWeight: number;
  letterSpacing: number;
};

type NumberSetting = Exclude<keyof ViewSettings, "fontFamily">;

/** Default and range of each number. */
const viewSettingLimits: Readonly<Record<NumberSetting, { fallback: number; min: number; max: number }>> = {
  fontScale: { fallback: 100, min: 50, max: 200 },
  lineHeight: { fallback: 1.65, min: 1.1, max: 2.4 },
  fontWeight: { fallback: 400, min: 100, max: 900 },
  letterSpacing: { fallback: 0, min: 0, max: 4 },
};

export function defaultViewSettings(): ViewSettings {
  return { fontScale: 100, lineHeight: 1.65, fontFamily: DEFAULT_FONT_FAMILY, fontWeight: 400, letterSpacing: 0 };
}

function limited(key: NumberSetting, value: number): number {
  const { min, max } = viewSettingLimits[key];
  return Math.min(max, Math.max(min, value));
}

function roundTo(value: number, decimals: number): number {
  const factor = 10 ** decimals;
  return Math.round(value * factor) / factor;
}

function storedNumber(key: NumberSetting, value: unknown): number {
  const number = Number(value);
  return limited(key, number === 0 || Number.isNaN(number) ? viewSettingLimits[key].fallback : number);
}

export type LoadedViewSettings = { settings: ViewSettings; error: unknown };

/**
 * The settings from their stored JSON text (null: nothing stored). A number
 * that is 0 or not a number takes its default, every number is limited to
 * its range (steps between are kept), a blank or missing family is the
 * default one. A text that does not parse to a plain object gives the
 * defaults and the error.
 */
export function parseViewSettings(stored: string | null): LoadedViewSettings {
  let record: unknown;
  try {
    record = JSON.parse(stored ?? "{}");
  } catch (error) {
    return { settings: defaultViewSettings(), error };
  }
  if (typeof record !== "object" || record === null || Array.isArray(record)) {
    return { settings: defaultViewSettings(), error: new TypeError("The stored view settings are not an object.") };
  }
  const values = record as Record<string, unknown>;
  const family = values.fontFamily;
  return {
    settings: {
      fontScale: storedNumber("fontScale", values.fontScale),
      lineHeight: storedNumber("lineHeight", values.lineHeight),
      fontFamily: typeof family === "string" && family.trim() !== "" ? normalizeFontFamily(family) : DEFAULT_FONT_FAMILY,
      fontWeight: storedNumber("fontWeight", values.fontWeight),
      letterSpacing: storedNumber("letterSpacing", values.letterSpacing),
    },
    error: null,
  };
}

export function stepFontScale(current: number, delta: number): number {
  return limited("fontScale", current + delta);
}

export function stepLineHeight(current: number, delta: number): number {
  return limited("lineHeight", roundTo(current + delta, 2));
}

export function stepLetterSpacing(current: number, delta: number): number {
  return limited("letterSpacing", roundTo(current + delta, 1));
}

export function limitFontWeight(weight: number): number {
  return limited("fontWeight", weight);
}

export function fontScaleLabel(fontScale: number): string {
  return `${fontScale}%`;
}

export function lineHeightLabel(lineHeight: number): string {
  return lineHeight.toFixed(2);
}

export function letterSpacingLabel(letterSpacing: number): string {
  return `${letterSpacing.toFixed(1)}px`;
}

/** The root variables of the text metrics. */
export function viewVariableValues(settings: ViewSettings): Array<[name: string, value: string]> {
  return [
    ["--editor-font-scale", String(settings.fontScale / 100)],
    ["--editor-line-height", String(settings.lineHeight)],
    ["--editor-font-family", settings.fontFamily],
    ["--editor-font-weight", String(settings.fontWeight)],
    ["--editor-letter-spacing", letterSpacingLabel(settings.letterSpacing)],
  ];
}
