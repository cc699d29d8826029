// Theme colours as text: reading a stored theme, matching it to a preset and
// the stylesheet variables (with the derived contrast colours) it gives.
import { accessibleHighlightColors, parseHexColor, relativeLuminance, toValidHexColor } from "../../editor";
import { themeColorKeys, type ThemeColors } from "../../ui";
import { defaultThemePreset, themeColorVariables, themePresetNames, themePresets, type ThemePresetName } from "./theme-presets";

export type LoadedThemeColors = { colors: ThemeColors; error: unknown };

/** Indentation guide colours of older versions, replaced by midnight's on load. */
const oldDefaults: ReadonlyArray<[key: "indent" | "indentVertical", old: string]> = [
  ["indent", "#7D8793"],
  ["indentVertical", "#59636F"],
];

export function copyThemeColors(colors: Readonly<ThemeColors>): ThemeColors {
  return { ...colors };
}

function isPlainRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function storedColor(record: Record<string, unknown>, key: string): string | null {
  const value = record[key];
  if (typeof value !== "string") return null;
  const valid = toValidHexColor(value, "");
  return valid === "" ? null : valid;
}

/**
 * The theme from its stored JSON text (null: nothing stored). Every colour
 * that is not a valid #RRGGBB takes midnight's, except that the minimap
 * colours of a theme stored before they existed follow its background and
 * row-number colours. A text that does not parse to a plain object gives
 * midnight and the error.
 */
export function parseThemeColors(stored: string | null): LoadedThemeColors {
  const midnight = themePresets[defaultThemePreset];
  let record: unknown;
  try {
    record = JSON.parse(stored ?? "{}");
  } catch (error) {
    return { colors: copyThemeColors(midnight), error };
  }
  if (!isPlainRecord(record)) {
    return { colors: copyThemeColors(midnight), error: new TypeError("The stored theme is not an object.") };
  }
  const values: Record<string, unknown> = { ...record };
  for (const [key, old] of oldDefaults) {
    if (typeof values[key] === "string" && (values[key] as string).toUpperCase() === old) values[key] = midnight[key];
  }
  const fallbacks: ThemeColors = {
    ...midnight,
    minimapBackground: storedColor(values, "editorBackground") ?? midnight.minimapBackground,
    minimapText: storedColor(values, "rowNumber") ?? midnight.minimapText,
  };
  const colors = {} as ThemeColors;
  for (const key of themeColorKeys) colors[key] = storedColor(values, key) ?? fallbacks[key];
  return { colors, error: null };
}

/** The first preset, in table order, whose twenty colours equal these exactly. */
export function findMatchingThemePreset(colors: Readonly<ThemeColors>): ThemePresetName | null {
  return themePresetNames.find((name) => themeColorKeys.every((key) => themePresets[name][key] === colors[key])) ?? null;
}

const lightTooltip: ReadonlyArray<[string, string]> = [
  ["--tooltip-bg", "#F4F7FB"],
  ["--tooltip-text", "#1C2633"],
  ["--tooltip-border", "#D6DEE8"],
  ["--tooltip-shadow", "rgba(0, 0, 0, 0.32)"],
];

const darkTooltip: ReadonlyArray<[string, string]> = [
  ["--tooltip-bg", "#1C2633"],
  ["--tooltip-text", "#FFFFFF"],
  ["--tooltip-border", "#384657"],
  ["--tooltip-shadow", "rgba(28, 38, 51, 0.2)"],
];

/**
 * Every stylesheet variable the theme sets, in writing order: the twenty
 * colours, the multi-selection surface, text and outline, the text on the
 * current match, and (when the background parses) the tooltip colours: light
 * tooltips on a dark editor, dark ones on a light editor.
 */
export function themeVariableValues(colors: Readonly<ThemeColors>): Array<[name: string, value: string]> {
  const values: Array<[string, string]> = themeColorKeys.map((key) => [themeColorVariables[key], colors[key]]);
  const highlight = accessibleHighlightColors(colors.multiSelectionHighlight, colors.editorBackground);
  values.push(
    ["--highlight-multi-selection-surface", highlight.surface],
    ["--highlight-multi-selection-text", highlight.text],
    ["--highlight-multi-selection-outline", highlight.outline],
  );
  const activeReplace = parseHexColor(colors.activeReplaceHighlight);
  values.push(["--highlight-active-replace-text", activeReplace && relativeLuminance(activeReplace) < 0.5 ? "#FFFFFF" : "#111111"]);
  const background = parseHexColor(colors.editorBackground);
  if (background) values.push(...(relativeLuminance(background) < 0.5 ? lightTooltip : darkTooltip));
  return values;
}
