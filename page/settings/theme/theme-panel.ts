// The theme panel: the preset choice ("Custom" while no preset matches), one
// row per colour with a swatch, a colour input and a code field, Reset, and
// the render that follows a change and the closing of the panel.
import { scheduleRender, toValidHexColor } from "../../editor";
import { el, settingsState, themeColorKeys, type ThemeColorKey, uiText } from "../../ui";
import { applyThemeColors, currentThemeColors, saveThemeColors } from "./theme-apply";
import { copyThemeColors, findMatchingThemePreset } from "./theme-colors";
import { themePresetNames, themePresets, type ThemePresetName } from "./theme-presets";
import { themeText, type ThemeTextKey } from "./theme-texts";
import { settingsPageHooks } from "../page-hooks";

/** Rows after which a divider splits the list into editor, minimap, syntax and highlight colours. */
const dividerAfter: ReadonlySet<ThemeColorKey> = new Set(["rowNumber", "minimapText", "meta"]);

const panelState = { themeChangedWhileOpen: false };

function text(key: ThemeTextKey): string {
  return themeText(settingsState.uiLanguage, key);
}

function renderThemeNow(): void {
  panelState.themeChangedWhileOpen = true;
  scheduleRender(0, true, "theme-change");
}

export function renderThemePresetSelect(): void {
  el("syntax-theme-preset-label").textContent = text("theme");
  const select = el<HTMLSelectElement>("syntax-theme-preset-select");
  const custom = document.createElement("option");
  custom.value = "";
  custom.textContent = text("custom");
  const presets = themePresetNames.map((name) => {
    const option = document.createElement("option");
    option.value = name;
    option.textContent = text(name);
    return option;
  });
  select.replaceChildren(custom, ...presets);
  syncThemePresetSelect();
}

/** "Custom" shows only while no preset matches; the matching preset (or "Custom") is selected. */
function syncThemePresetSelect(): void {
  const select = el<HTMLSelectElement>("syntax-theme-preset-select");
  const match = findMatchingThemePreset(currentThemeColors());
  const custom = select.options[0];
  if (custom) custom.hidden = match !== null;
  select.value = match ?? "";
}

function colorRow(key: ThemeColorKey, color: string): HTMLLabelElement {
  const row = document.createElement("label");
  row.className = "theme-color-row";
  row.dataset.themeKey = key;
  const label = document.createElement("span");
  label.className = "theme-color-label";
  label.textContent = text(key);
  const swatch = document.createElement("span");
  swatch.className = "theme-color-swatch";
  swatch.style.background = color;
  const picker = document.createElement("input");
  picker.type = "color";
  picker.className = "theme-color-input";
  picker.value = color.toLowerCase();
  picker.setAttribute("aria-label", `${text(key)} ${uiText("color")}`);
  picker.addEventListener("input", () => setThemeColor(key, picker.value));
  const code = document.createElement("input");
  code.type = "text";
  code.className = "theme-color-code";
  code.maxLength = 7;
  code.spellcheck = false;
  code.autocomplete = "off";
  code.value = color;
  code.setAttribute("aria-label", `${text(key)} ${uiText("colorCode")}`);
  code.addEventListener("change", () => setThemeColor(key, code.value));
  row.append(label, swatch, picker, code);
  return row;
}

function divider(): HTMLDivElement {
  const line = document.createElement("div");
  line.className = "theme-color-divider";
  line.setAttribute("aria-hidden", "true");
  return line;
}

export function renderThemePanel(): void {
  const list = el("syntax-theme-list");
  list.replaceChildren();
  renderThemePresetSelect();
  const colors = currentThemeColors();
  for (const key of themeColorKeys) {
    list.append(colorRow(key, colors[key]));
    if (dividerAfter.has(key)) list.append(divider());
  }
}

/** The swatch and both inputs of a row show the colour in effect (undoing an invalid entry). */
function refreshThemeColorRow(key: ThemeColorKey): void {
  const row = el("syntax-theme-list").querySelector<HTMLElement>(`.theme-color-row[data-theme-key="${key}"]`);
  if (!row) return;
  const color = currentThemeColors()[key];
  row.querySelector<HTMLElement>(".theme-color-swatch")!.style.background = color;
  row.querySelector<HTMLInputElement>(".theme-color-input")!.value = color.toLowerCase();
  row.querySelector<HTMLInputElement>(".theme-color-code")!.value = color;
}

/**
 * Every row and the preset choice show the colours in effect, in the
 * elements they have (the rows are drawn when there are none yet): new rows
 * would have to be styled and laid out on top of the whole page's restyle.
 */
function refreshThemePanel(): void {
  if (el("syntax-theme-list").childElementCount === 0) {
    renderThemePanel();
    return;
  }
  for (const key of themeColorKeys) refreshThemeColorRow(key);
  syncThemePresetSelect();
}

export function applyThemePreset(name: ThemePresetName): void {
  settingsState.themeColors = copyThemeColors(themePresets[name]);
  applyThemeColors();
  saveThemeColors();
  refreshThemePanel();
  renderThemeNow();
}

/** An invalid colour text leaves the colour as it was, and still refreshes its row. */
function setThemeColor(key: ThemeColorKey, value: string): void {
  const colors = currentThemeColors();
  colors[key] = toValidHexColor(value, colors[key]);
  settingsState.themeColors = colors;
  applyThemeColors();
  saveThemeColors();
  refreshThemeColorRow(key);
  syncThemePresetSelect();
  renderThemeNow();
}

/**
 * Closes the preview's theme panel and hides an open theme panel; after
 * changes while it was open the editor is rendered once more.
 */
export function closeThemePanel(): void {
  settingsPageHooks.closePreviewThemePanel();
  const panel = el("syntax-theme-panel");
  if (panel.hidden) return;
  panel.hidden = true;
  if (!panelState.themeChangedWhileOpen) return;
  panelState.themeChangedWhileOpen = false;
  scheduleRender(0, true, "theme-change");
}
