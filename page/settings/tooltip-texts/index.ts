// The tooltip text table, indexed by interface language and then by key.
import type { UiLanguageCode } from "../../ui";
import { de } from "./de";
import { en, type TooltipTextRecord } from "./en";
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

export type { TooltipTextKey } from "./en";

export const tooltipTexts: Readonly<Record<UiLanguageCode, Readonly<Partial<TooltipTextRecord>>>> = {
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
