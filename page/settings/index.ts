// Settings, themes and fonts: the page surface.
//
// Built here: the interface-language list, its detection and the language
// menu, which the page needs to start in the user's language. The behaviour
// settings, the settings menu, the shared-settings sync, the edition prompt,
// the tooltips, the view settings and fonts (view/), the theme (theme/) and
// the colour picker (picker/) live in files of their own beside this one.
import { el, readStoredText, writeStoredText, settingsState, type UiLanguageCode } from "../ui";

export type UiLanguage = { code: UiLanguageCode; label: string; shortLabel: string };

export const uiLanguages: readonly UiLanguage[] = [
  { code: "en", label: "English", shortLabel: "EN" },
  { code: "ja", label: "日本語", shortLabel: "JA" },
  { code: "de", label: "Deutsch", shortLabel: "DE" },
  { code: "fr", label: "Français", shortLabel: "FR" },
  { code: "es", label: "Español", shortLabel: "ES" },
  { code: "ptBr", label: "Português do Brasil", shortLabel: "PT-BR" },
  { code: "zhHans", label: "简体中文", shortLabel: "ZH" },
  { code: "zhHant", label: "繁體中文", shortLabel: "ZH-TW" },
  { code: "it", label: "Italiano", shortLabel: "IT" },
  { code: "nl", label: "Nederlands", shortLabel: "NL" },
  { code: "ko", label: "한국어", shortLabel: "KO" },
  { code: "hi", label: "हिन्दी", shortLabel: "HI" },
];

const LANGUAGE_KEY = "editor.language";

const LANGUAGE_TAG_RULES: ReadonlyArray<[readonly string[], UiLanguageCode]> = [
  [["ja"], "ja"],
  [["de"], "de"],
  [["fr"], "fr"],
  [["es"], "es"],
  [["pt-br"], "ptBr"],
  [["it"], "it"],
  [["nl"], "nl"],
  [["zh-hant", "zh-tw", "zh-hk", "zh-mo"], "zhHant"],
  [["zh-hans", "zh-cn", "zh-sg"], "zhHans"],
  [["ko"], "ko"],
  [["hi"], "hi"],
  [["en"], "en"],
];

function isSupportedUiLanguage(value: unknown): value is UiLanguageCode {
  return uiLanguages.some((language) => language.code === value);
}

/** The first tag that matches a rule decides; "en" when none does. */
export function detectUiLanguage(tags: readonly string[]): UiLanguageCode {
  for (const raw of tags) {
    const tag = raw.trim().replaceAll("_", "-").toLowerCase();
    if (!tag) continue;
    for (const [prefixes, code] of LANGUAGE_TAG_RULES) {
      if (prefixes.some((prefix) => tag === prefix || tag.startsWith(`${prefix}-`))) return code;
    }
  }
  return "en";
}

/** The stored language when supported; otherwise detected once and stored. */
export function loadUiLanguage(): UiLanguageCode {
  const stored = readStoredText(LANGUAGE_KEY);
  if (isSupportedUiLanguage(stored)) return stored;
  const tags = [...(navigator.languages ?? []), navigator.language ?? ""];
  const detected = detectUiLanguage(tags);
  writeStoredText(LANGUAGE_KEY, detected);
  return detected;
}

function saveUiLanguage(): void {
  writeStoredText(LANGUAGE_KEY, settingsState.uiLanguage);
}

export function getUiLanguageInfo(code: string = settingsState.uiLanguage): UiLanguage {
  return uiLanguages.find((language) => language.code === code) ?? uiLanguages[0];
}

let uiLanguageListener: () => void = () => {};

/** `listener` runs after the interface language changed: the page's texts follow it. */
export function listenUiLanguage(listener: () => void): void {
  uiLanguageListener = listener;
}

export function renderLanguageMenu(): void {
  const menu = el("language-menu");
  menu.replaceChildren();
  for (const language of uiLanguages) {
    const button = document.createElement("button");
    button.type = "button";
    button.className = "language-menu-item";
    button.setAttribute("role", "menuitem");
    button.dataset.language = language.code;
    button.dataset.active = String(language.code === settingsState.uiLanguage);
    const code = document.createElement("span");
    code.className = "language-menu-code";
    code.textContent = language.shortLabel;
    const label = document.createElement("span");
    label.className = "language-menu-label";
    label.textContent = language.label;
    button.append(code, label);
    button.addEventListener("click", () => {
      settingsState.uiLanguage = language.code;
      uiLanguageListener();
      saveUiLanguage();
      hideLanguageMenu();
    });
    menu.append(button);
  }
}

export function hideLanguageMenu(): void {
  el("language-menu").hidden = true;
  el("language-button").dataset.active = "false";
}

export function closeDistributionSuccessModal(): void {
  el("distribution-settings-success-modal").hidden = true;
}

export { addSettingsMenuTextRefresher, applyBehaviorSettingsToMenu, applySettingsMenuTexts } from "./settings-menu";
export { getTooltipText, hideTooltip, installTooltips, registerTooltipText, showTooltip } from "./tooltips";
export { applyThemePreset, closeThemePanel, renderThemePanel, renderThemePresetSelect } from "./theme/theme-panel";
export { connectSettingsToPage } from "./page-hooks";
export { isMonospaceFont, loadFontChoices, refreshFontGroupTexts, revealSelectedFont } from "./view/font-choices";
export {
  applyNonMonospaceFont,
  applyNonMonospaceFontTexts,
  askNonMonospaceFont,
  cancelNonMonospaceFont,
} from "./view/proportional-warning";
export { loadBehaviorSettings, saveBehaviorSettings } from "./behavior-settings";
export {
  checkDistribution,
  distributionState,
  hideDistributionPrompt,
  showDistributionPrompt,
  startEditionMigration,
} from "./distribution";
export { importSharedSettings, startSharedSettingsSync } from "./shared-sync";
export type { SharedSettingsImport } from "./shared-sync";
export {
  getPickedColor,
  pickHue,
  pickSaturationValue,
  renderColorPicker,
  setPickedColor,
  wireColorNumberFields,
  wireColorPickerKeys,
} from "./picker/color-picker";
export { applyStartThemeColors, loadThemeColors } from "./theme/theme-apply";
export { completeStartThemeRules } from "./theme/theme-sheet";
export {
  applyFontScale,
  applyFontSettings,
  applyLineHeight,
  changeFontScale,
  changeLetterSpacing,
  changeLineHeight,
  restoreViewSettings,
  setFontFamily,
  setFontWeight,
} from "./view/view-apply";
export { isThemePreset } from "./theme/theme-presets";
export { getSettingsText } from "./settings-texts";
