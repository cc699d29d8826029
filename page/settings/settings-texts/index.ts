// The settings text table, indexed by text key and then by interface
// language, and its lookup in the current language.
import { settingsState, type UiLanguageCode } from "../../ui";
import { de } from "./de";
import { en, type SettingsTextKey, type SettingsTextRecord } from "./en";
import { es } from "./es";
import { fr } from "./fr";
import { hi } from "./hi";
import { it } from "./it";
import { ja } from "./ja";
import { ko } from "./ko";
import { nl } from "./nl";
import { ptBr } from "./ptBr";
import { zhHans } from "./zhHans";
import { zhHant } from "./zhHant";

export type { SettingsTextKey } from "./en";

const byLanguage: Readonly<Record<UiLanguageCode, SettingsTextRecord>> = {
  en,
  ja,
  de,
  fr,
  es,
  ptBr,
  zhHans,
  zhHant,
  it,
  nl,
  ko,
  hi,
};

function byKey(): Record<SettingsTextKey, Record<UiLanguageCode, string>> {
  const languages = Object.keys(byLanguage) as UiLanguageCode[];
  const keys = Object.keys(en) as SettingsTextKey[];
  return Object.fromEntries(
    keys.map((key) => [key, Object.fromEntries(languages.map((code) => [code, byLanguage[code][key]]))]),
  ) as Record<SettingsTextKey, Record<UiLanguageCode, string>>;
}

export const settingsTexts: Readonly<Record<SettingsTextKey, Readonly<Partial<Record<UiLanguageCode, string>>>>> =
  byKey();

/** The text of a key in the current interface language, else in English. */
export function getSettingsText(key: SettingsTextKey): string {
  const texts = settingsTexts[key];
  return texts[settingsState.uiLanguage] ?? texts.en ?? key;
}
