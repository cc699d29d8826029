// The theme in effect: read from and written to local storage, and written
// to the page: as variables on the root for reading, and as the concrete
// colours of the rules that show them.
import { applyMinimapTextContrast } from "../../editor";
import { el, settingsState, type ThemeColors, readStoredText, writeStoredText } from "../../ui";
import { parseThemeColors, themeVariableValues } from "./theme-colors";
import { writeStartThemeRules, writeThemeRules } from "./theme-sheet";
import { defaultThemePreset, themePresets } from "./theme-presets";

const THEME_KEY = "editor.syntaxTheme";

export function loadThemeColors(): ThemeColors {
  const { colors, error } = parseThemeColors(readStoredText(THEME_KEY));
  if (error) console.warn("Failed to load syntax theme.", error);
  return colors;
}

export function saveThemeColors(): void {
  writeStoredText(THEME_KEY, JSON.stringify(currentThemeColors()));
}

/** The theme in effect; midnight until the stored one is loaded. */
export function currentThemeColors(): ThemeColors {
  return settingsState.themeColors ?? { ...themePresets[defaultThemePreset] };
}

/** Writes every theme variable that changed on the root; gives them all. */
function writeRootVariables(): Array<[string, string]> {
  const style = document.documentElement.style;
  const variables = themeVariableValues(currentThemeColors());
  for (const [name, value] of variables) {
    if (style.getPropertyValue(name) !== value) style.setProperty(name, value);
  }
  return variables;
}

/** The minimap's text colour for its current scale. */
function applyMinimapContrast(): void {
  const stored = el("minimap-track").dataset.contentScale;
  const scale = stored === undefined ? Number.NaN : Number(stored);
  applyMinimapTextContrast(Number.isNaN(scale) ? 1 : scale);
}

/**
 * Writes every theme variable that changed on the root, the rules that show
 * the changed colours, then the minimap's text colour for its current scale.
 */
export function applyThemeColors(): void {
  writeThemeRules(writeRootVariables());
  applyMinimapContrast();
}

/** The start's theme: the rules that show it are read after the first frame (see theme-sheet.ts). */
export function applyStartThemeColors(): void {
  writeStartThemeRules(writeRootVariables());
  applyMinimapContrast();
}
