// Texts of the compare view's pane headers and of the external-change
// prompt, and which of them a comparison shows. Pure.
import type { UiLanguageCode } from "../../ui";

export type CompareViewTexts = {
  accept: string;
  current: string;
  compared: string;
  openContent: string;
  external: string;
};

export const compareViewTexts: Readonly<Record<UiLanguageCode, Readonly<CompareViewTexts>>> = {
  en: { accept: "Use this content", current: "Current file", compared: "Compared file", openContent: "Nebri content", external: "External changes" },
  ja: { accept: "この内容を使用", current: "現在のファイル", compared: "比較するファイル", openContent: "Nebriの内容", external: "外部での変更" },
  de: { accept: "Diesen Inhalt verwenden", current: "Aktuelle Datei", compared: "Verglichene Datei", openContent: "Inhalt in Nebri", external: "Externe Änderungen" },
  fr: { accept: "Utiliser ce contenu", current: "Fichier actuel", compared: "Fichier comparé", openContent: "Contenu dans Nebri", external: "Modifications externes" },
  es: { accept: "Usar este contenido", current: "Archivo actual", compared: "Archivo comparado", openContent: "Contenido en Nebri", external: "Cambios externos" },
  ptBr: { accept: "Usar este conteúdo", current: "Arquivo atual", compared: "Arquivo comparado", openContent: "Conteúdo no Nebri", external: "Alterações externas" },
  zhHans: { accept: "使用此内容", current: "当前文件", compared: "对比文件", openContent: "Nebri 中的内容", external: "外部更改" },
  zhHant: { accept: "使用此內容", current: "目前檔案", compared: "比較檔案", openContent: "Nebri 中的內容", external: "外部變更" },
  it: { accept: "Usa questo contenuto", current: "File corrente", compared: "File confrontato", openContent: "Contenuto in Nebri", external: "Modifiche esterne" },
  nl: { accept: "Deze inhoud gebruiken", current: "Huidig bestand", compared: "Vergeleken bestand", openContent: "Inhoud in Nebri", external: "Externe wijzigingen" },
  ko: { accept: "이 내용 사용", current: "현재 파일", compared: "비교 대상 파일", openContent: "Nebri의 내용", external: "외부 변경 내용" },
  hi: { accept: "यह सामग्री इस्तेमाल करें", current: "मौजूदा फ़ाइल", compared: "तुलना की गई फ़ाइल", openContent: "Nebri की सामग्री", external: "बाहरी बदलाव" },
};

export type ComparePaneLabels = { leftLabel: string; rightLabel: string; accept: string };

/** A comparison opened for an external change names its sides after it. */
export function compareLabels(language: UiLanguageCode, hasExternalChange: boolean): ComparePaneLabels {
  const texts = compareViewTexts[language] ?? compareViewTexts.en;
  return {
    leftLabel: hasExternalChange ? texts.openContent : texts.current,
    rightLabel: hasExternalChange ? texts.external : texts.compared,
    accept: texts.accept,
  };
}

export type ExternalChangeTexts = {
  title: string;
  message: string;
  diff: string;
  reload: string;
  keep: string;
};

// This prompt exists in English and Japanese only.
const EXTERNAL_CHANGE_EN: ExternalChangeTexts = {
  title: "File changed outside Nebri",
  message: "Content changed in another app differs from the content open in Nebri.",
  diff: "Review changes (diff)",
  reload: "Use external changes",
  keep: "Keep content open in Nebri",
};

const EXTERNAL_CHANGE_JA: ExternalChangeTexts = {
  title: "外部でファイルが変更されました",
  message: "他のアプリで変更された内容と、Nebriで開いている内容に差異があります。",
  diff: "変更内容を確認（diff）",
  reload: "外部での変更を採用",
  keep: "Nebriで開いている内容を維持",
};

export function externalChangeTexts(language: UiLanguageCode): Readonly<ExternalChangeTexts> {
  return language === "ja" ? EXTERNAL_CHANGE_JA : EXTERNAL_CHANGE_EN;
}

/** The right pane's title when reviewing an external change. */
export function externalCompareTitle(path: string, language: UiLanguageCode): string {
  return `${path} (${language === "ja" ? "外部で変更された内容" : "external changes"})`;
}
