// The view settings in effect: read from and written to local storage,
// written to the page as root variables and labels, and changed by the
// toolbar's controls.
import { scheduleRender } from "../../editor";
import { el, settingsState, readStoredText, writeStoredText } from "../../ui";
import { selectCurrentFont } from "./font-choices";
import { normalizeFontFamily } from "./font-family";
import {
  fontScaleLabel,
  letterSpacingLabel,
  limitFontWeight,
  lineHeightLabel,
  parseViewSettings,
  stepFontScale,
  stepLetterSpacing,
  stepLineHeight,
  viewVariableValues,
  type ViewSettings,
} from "./view-settings";

const VIEW_KEY = "editor.viewSettings";

export function loadViewSettings(): ViewSettings {
  const { settings, error } = parseViewSettings(readStoredText(VIEW_KEY));
  if (error) console.warn("Failed to load editor view settings.", error);
  return settings;
}

/**
 * Puts the stored settings in effect. The page reads them as it is built,
 * before any control listens: a step taken before the start has shown them
 * then starts from the stored value and stores the others as they were.
 */
export function restoreViewSettings(): void {
  Object.assign(settingsState, loadViewSettings());
}

function viewSettingsInEffect(): ViewSettings {
  const { fontScale, lineHeight, fontFamily, fontWeight, letterSpacing } = settingsState;
  return { fontScale, lineHeight, fontFamily, fontWeight, letterSpacing };
}

function saveViewSettings(): void {
  writeStoredText(VIEW_KEY, JSON.stringify(viewSettingsInEffect()));
}

function setRootVariables(names: readonly string[]): void {
  const style = document.documentElement.style;
  for (const [name, value] of viewVariableValues(viewSettingsInEffect())) {
    if (names.includes(name)) style.setProperty(name, value);
  }
}

export function applyFontScale(): void {
  setRootVariables(["--editor-font-scale"]);
  el("font-scale-label").textContent = fontScaleLabel(settingsState.fontScale);
}

export function applyLineHeight(): void {
  setRootVariables(["--editor-line-height"]);
  el("line-height-label").textContent = lineHeightLabel(settingsState.lineHeight);
}

/** Family, weight and letter spacing; the font list and the weight list show the values in effect. */
export function applyFontSettings(): void {
  setRootVariables(["--editor-font-family", "--editor-font-weight", "--editor-letter-spacing"]);
  el("letter-spacing-label").textContent = letterSpacingLabel(settingsState.letterSpacing);
  el<HTMLSelectElement>("font-weight-select").value = String(settingsState.fontWeight);
  selectCurrentFont();
}

function afterChange(apply: () => void): void {
  apply();
  saveViewSettings();
  scheduleRender(60, true, "metrics-change");
}

export function changeFontScale(delta: number): void {
  settingsState.fontScale = stepFontScale(settingsState.fontScale, delta);
  afterChange(applyFontScale);
}

export function changeLineHeight(delta: number): void {
  settingsState.lineHeight = stepLineHeight(settingsState.lineHeight, delta);
  afterChange(applyLineHeight);
}

export function changeLetterSpacing(delta: number): void {
  settingsState.letterSpacing = stepLetterSpacing(settingsState.letterSpacing, delta);
  afterChange(applyFontSettings);
}

export function setFontWeight(weight: number): void {
  settingsState.fontWeight = limitFontWeight(weight);
  afterChange(applyFontSettings);
}

export function setFontFamily(value: string): void {
  settingsState.fontFamily = normalizeFontFamily(value);
  afterChange(applyFontSettings);
}
