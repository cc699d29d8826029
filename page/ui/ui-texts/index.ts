// The main interface text table, one record per interface language.
import { settingsState, type UiLanguageCode } from "../settings-state";
import { de } from "./de";
import { en, type UiTextKey, type UiTextRecord } from "./en";
import { es } from "./es";
import { fr } from "./fr";
import { hi } from "./hi";
import { it } from "./it";
import { ja } from "./ja";
import { ko } from "./ko";
import { nl } from "./nl";
import { fillPlaceholders, type PlaceholderValues } from "./placeholders";
import { ptBr } from "./ptBr";
import { zhHans } from "./zhHans";
import { zhHant } from "./zhHant";

export type { UiTextKey, UiTextRecord } from "./en";
export { fillPlaceholders, placeholderNames, type PlaceholderValues } from "./placeholders";

export const uiTexts: Readonly<Record<UiLanguageCode, Readonly<UiTextRecord>>> = {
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

/** The text of a key in the current interface language, looked up now. */
export function uiText(key: UiTextKey): string {
  return uiTexts[settingsState.uiLanguage][key];
}

/** The text of a key in the current language with its placeholders filled. */
export function formatUiText(key: UiTextKey, values: PlaceholderValues): string {
  return fillPlaceholders(uiText(key), values);
}
