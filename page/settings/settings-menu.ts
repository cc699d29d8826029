// The settings menu: its controls follow the behaviour settings, and its
// texts (with those of the contact entry and dialog) follow the language.
import { settingsState, el } from "../ui";
import { getDistributionText } from "./distribution-texts";
import { getSettingsText, type SettingsTextKey } from "./settings-texts";
import { APP_VERSION } from "../shell";

/** Element id → the settings text it shows. */
const menuTexts: ReadonlyArray<[id: string, key: SettingsTextKey]> = [
  ["auto-indent-label", "autoIndent"],
  ["indent-style-label", "indentStyle"],
  ["indent-spaces-option", "indentSpaces"],
  ["indent-tabs-option", "indentTabs"],
  ["line-wrap-label", "longLines"],
  ["line-wrap-scroll-option", "horizontalScroll"],
  ["line-wrap-wrap-option", "wrapLines"],
  ["brace-pair-label", "bracePair"],
  ["brace-pair-same-line-option", "bracePairSameLine"],
  ["brace-pair-block-option", "bracePairBlock"],
  ["brace-pair-none-option", "bracePairNone"],
  ["quote-pair-label", "quotePair"],
  ["quote-pair-same-line-option", "quotePairSameLine"],
  ["quote-pair-block-option", "quotePairBlock"],
  ["quote-pair-none-option", "quotePairNone"],
  ["suggest-label", "suggest"],
  ["suggest-show-option", "suggestShow"],
  ["suggest-auto-close-tag-option", "suggestAutoCloseTag"],
  ["suggest-none-option", "suggestNone"],
  ["contact-menu-item", "contact"],
  ["contact-title", "contact"],
  ["contact-message-label", "message"],
  ["contact-email-label", "replyEmail"],
  ["contact-email-fallback", "emailFallback"],
  ["contact-cancel", "cancel"],
  ["contact-send", "send"],
];

const refreshers: Array<() => void> = [];

/**
 * `refresh` runs after every rewrite of the menu's texts: the font panel's
 * proportional-font texts and the update notice entry follow the language.
 */
export function addSettingsMenuTextRefresher(refresh: () => void): void {
  refreshers.push(refresh);
}

/** Sets the check box and the five choices from the settings in effect. */
export function applyBehaviorSettingsToMenu(): void {
  const settings = settingsState.behaviorSettings;
  el<HTMLInputElement>("auto-indent-toggle").checked = settings.autoIndent;
  el<HTMLSelectElement>("indent-style-select").value = settings.indentStyle;
  el<HTMLSelectElement>("line-wrap-select").value = settings.lineWrap;
  el<HTMLSelectElement>("brace-pair-select").value = settings.bracePairMode;
  el<HTMLSelectElement>("quote-pair-select").value = settings.quotePairMode;
  el<HTMLSelectElement>("suggest-select").value = settings.suggestMode;
}

/** Writes the menu's texts in the current language; the texts reach the page as text only. */
export function applySettingsMenuTexts(): void {
  el("app-settings-button").setAttribute("aria-label", getSettingsText("settings"));
  for (const [id, key] of menuTexts) el(id).textContent = getSettingsText(key);
  el("app-version").textContent = `${getSettingsText("version")} ${APP_VERSION}`;
  const latest = el("store-latest-version-link");
  latest.textContent = getDistributionText("latest");
  latest.hidden = true;
  for (const refresh of refreshers) {
    try {
      refresh();
    } catch (error) {
      console.warn("Failed to refresh the settings menu texts.", error);
    }
  }
}
