// Texts of the indentation conversion panel in every interface language.
import type { UiLanguageCode } from "../../ui";

export type IndentConvertTextKey = "title" | "width" | "scope" | "toTabs" | "toSpaces";

export const indentConvertTexts: Readonly<Record<UiLanguageCode, Readonly<Record<IndentConvertTextKey, string>>>> = {
  en: {
    title: "Convert indentation",
    width: "Indent width",
    scope: "Selected lines, or the whole document when nothing is selected.",
    toTabs: "Spaces → Tabs",
    toSpaces: "Tabs → Spaces",
  },
  ja: {
    title: "インデント変換",
    width: "インデント幅",
    scope: "選択中は選択行、未選択時は文書全体を変換します。",
    toTabs: "半角スペース → TAB",
    toSpaces: "TAB → 半角スペース",
  },
  de: {
    title: "Einrückung konvertieren",
    width: "Einrückungsbreite",
    scope: "Konvertiert ausgewählte Zeilen oder das gesamte Dokument, wenn nichts ausgewählt ist.",
    toTabs: "Leerzeichen → Tabulatoren",
    toSpaces: "Tabulatoren → Leerzeichen",
  },
  fr: {
    title: "Convertir l’indentation",
    width: "Largeur d’indentation",
    scope: "Convertit les lignes sélectionnées ou tout le document si rien n’est sélectionné.",
    toTabs: "Espaces → Tabulations",
    toSpaces: "Tabulations → Espaces",
  },
  es: {
    title: "Convertir sangría",
    width: "Ancho de sangría",
    scope: "Convierte las líneas seleccionadas o todo el documento si no hay selección.",
    toTabs: "Espacios → Tabulaciones",
    toSpaces: "Tabulaciones → Espacios",
  },
  ptBr: {
    title: "Converter indentação",
    width: "Largura da indentação",
    scope: "Converte as linhas selecionadas ou todo o documento quando não há seleção.",
    toTabs: "Espaços → Tabulações",
    toSpaces: "Tabulações → Espaços",
  },
  zhHans: {
    title: "转换缩进",
    width: "缩进宽度",
    scope: "有选择内容时转换所选行，否则转换整个文档。",
    toTabs: "空格 → 制表符",
    toSpaces: "制表符 → 空格",
  },
  zhHant: {
    title: "轉換縮排",
    width: "縮排寬度",
    scope: "轉換選取的行；若未選取，則轉換整份文件。",
    toTabs: "空格 → 定位字元",
    toSpaces: "定位字元 → 空格",
  },
  it: {
    title: "Converti rientro",
    width: "Larghezza rientro",
    scope: "Righe selezionate o intero documento se non c’è una selezione.",
    toTabs: "Spazi → Tabulazioni",
    toSpaces: "Tabulazioni → Spazi",
  },
  nl: {
    title: "Inspringing omzetten",
    width: "Inspringbreedte",
    scope: "Geselecteerde regels, of het hele document zonder selectie.",
    toTabs: "Spaties → Tabs",
    toSpaces: "Tabs → Spaties",
  },
  ko: {
    title: "들여쓰기 변환",
    width: "들여쓰기 너비",
    scope: "선택한 줄을 변환하며, 선택 영역이 없으면 문서 전체를 변환합니다.",
    toTabs: "공백 → 탭",
    toSpaces: "탭 → 공백",
  },
  hi: {
    title: "इंडेंट बदलें",
    width: "इंडेंट की चौड़ाई",
    scope: "चुनी हुई पंक्तियाँ बदलें, या कुछ न चुना होने पर पूरा दस्तावेज़ बदलें।",
    toTabs: "स्पेस → टैब",
    toSpaces: "टैब → स्पेस",
  },
};

/** The text in the language, else in English, else the key itself. */
export function getIndentConvertText(language: string, key: IndentConvertTextKey): string {
  const table = indentConvertTexts as Readonly<Record<string, Partial<Record<IndentConvertTextKey, string>>>>;
  const record = Object.hasOwn(table, language) ? table[language] : undefined;
  return record?.[key] ?? indentConvertTexts.en[key] ?? key;
}
