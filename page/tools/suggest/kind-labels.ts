// The kind label of each suggestion in every interface language.
import type { UiLanguageCode } from "../../ui";
import type { SuggestionKind } from "./word-suggestions";

export const suggestionKindLabels: Readonly<Record<UiLanguageCode, Readonly<Record<SuggestionKind, string>>>> = {
  en: { tag: "tag", keyword: "keyword", word: "word" },
  ja: { tag: "タグ", keyword: "キーワード", word: "単語" },
  de: { tag: "Tag", keyword: "Schlüsselwort", word: "Wort" },
  fr: { tag: "balise", keyword: "mot-clé", word: "mot" },
  es: { tag: "etiqueta", keyword: "palabra clave", word: "palabra" },
  ptBr: { tag: "tag", keyword: "palavra-chave", word: "palavra" },
  zhHans: { tag: "标签", keyword: "关键字", word: "单词" },
  zhHant: { tag: "標籤", keyword: "關鍵字", word: "單字" },
  it: { tag: "tag", keyword: "parola chiave", word: "parola" },
  nl: { tag: "tag", keyword: "trefwoord", word: "woord" },
  ko: { tag: "태그", keyword: "키워드", word: "단어" },
  hi: { tag: "टैग", keyword: "कीवर्ड", word: "शब्द" },
};
