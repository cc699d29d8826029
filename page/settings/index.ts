// Settings, themes and fonts: the page surface.
//
// Built here: the interface-language list, its detection and the language
// menu, which the page needs to start in the user's language. The behaviour
// settings, the settings menu, the shared-settings sync, the edition prompt
// and the tooltips live in files of their own beside this one. Everything
// marked "not built yet" is a placeholder that does nothing (loaders give
// their documented defaults without reading storage) until the view work
// replaces it.
import { el } from "../editor/elements";
import { readStoredText, writeStoredText } from "../editor/storage";
import {
  DEFAULT_FONT_FAMILY,
  settingsState,
  type ThemeColors,
  type UiLanguageCode,
} from "../editor/settings-state";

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

export type ViewSettings = {
  fontScale: number;
  lineHeight: number;
  fontFamily: string;
  fontWeight: number;
  letterSpacing: number;
};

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

export function isSupportedUiLanguage(value: unknown): value is UiLanguageCode {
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

export function saveUiLanguage(): void {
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





/** Not built yet: no stored theme is read; the stylesheet's colours apply. */
export function loadThemeColors(): ThemeColors | null {
  return null;
}

/** Not built yet: gives the defaults without reading `editor.viewSettings`. */
export function loadViewSettings(): ViewSettings {
  return { fontScale: 100, lineHeight: 1.65, fontFamily: DEFAULT_FONT_FAMILY, fontWeight: 400, letterSpacing: 0 };
}

/** Not built yet. */
export function applyThemeColors(): void {}
/** Not built yet. */
export function renderThemePanel(): void {}
/** Not built yet. */
export function renderThemePresetSelect(): void {}
/** Not built yet: only hides the syntax theme panel. */
export function closeThemePanel(): void {
  el("syntax-theme-panel").hidden = true;
}
/** Not built yet. */
export function applyFontScale(): void {}
/** Not built yet. */
export function applyLineHeight(): void {}
/** Not built yet. */
export function applyFontSettings(): void {}
/** Not built yet. */
export async function loadFontChoices(): Promise<void> {}
/** Not built yet. */
export function renderColorPicker(): void {}
/** Not built yet. */
export function cancelNonMonospaceFont(): void {}
/** Not built yet. */
export function closeDistributionSuccessModal(): void {}

/** Not built yet. */
export function changeFontScale(_delta: number): void {}
/** Not built yet. */
export function changeLineHeight(_delta: number): void {}
/** Not built yet. */
export function changeLetterSpacing(_delta: number): void {}
/** Not built yet: every font counts as monospace. */
export function isMonospaceFont(_family: string): boolean {
  return true;
}
/** Not built yet. */
export function askNonMonospaceFont(_family: string): void {}
/** Not built yet. */
export function applyNonMonospaceFont(): void {}
/** Not built yet. */
export function setFontFamily(_family: string): void {}
/** Not built yet. */
export function setFontWeight(_weight: number): void {}
/** Not built yet. */
export function revealSelectedFont(): void {}
/** Not built yet. */
export function getPickedColor(): string {
  return "#000000";
}
/** Not built yet. */
export function setPickedColor(_color: string): void {}
/** Not built yet. */
export function pickSaturationValue(_event: PointerEvent): void {}
/** Not built yet. */
export function pickHue(_event: PointerEvent): void {}
/** Not built yet: the red, green and blue fields of the colour picker. */
export function wireColorNumberFields(): void {}
/** Not built yet: no preset is known. */
export function isThemePreset(_value: string): boolean {
  return false;
}
/** Not built yet. */
export function applyThemePreset(_name: string): void {}
