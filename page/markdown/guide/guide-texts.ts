// The built-in Markdown guides and their labels. The link to the maker's
// editor site takes its address from the build setting VITE_NEBRI_EDITOR_SITE.
import type { UiLanguageCode } from "../../ui";
import guideEnSource from "./guide-en.md?raw";
import guideJaSource from "./guide-ja.md?raw";

export const DEFAULT_EDITOR_SITE = "https://editor.nebri.app";

const editorSite: string = import.meta.env.VITE_NEBRI_EDITOR_SITE || DEFAULT_EDITOR_SITE;

function withSite(source: string): string {
  return source.replaceAll("{{editorSite}}", editorSite);
}

export const markdownGuideEn: string = withSite(guideEnSource);
export const markdownGuideJa: string = withSite(guideJaSource);

/** The Japanese guide for the interface language "ja", the English one for every other. */
export function guideDocumentFor(language: UiLanguageCode): string {
  return language === "ja" ? markdownGuideJa : markdownGuideEn;
}

export type MarkdownGuideLabelKey = "title" | "open";

export const markdownGuideLabels: Record<UiLanguageCode, Record<MarkdownGuideLabelKey, string>> = {
  en: { title: "Markdown syntax", open: "Show Markdown syntax" },
  ja: { title: "マークダウン記法", open: "マークダウン記法を表示" },
  de: { title: "Markdown-Syntax", open: "Markdown-Syntax anzeigen" },
  fr: { title: "Syntaxe Markdown", open: "Afficher la syntaxe Markdown" },
  es: { title: "Sintaxis de Markdown", open: "Mostrar la sintaxis de Markdown" },
  ptBr: { title: "Sintaxe Markdown", open: "Mostrar a sintaxe Markdown" },
  zhHans: { title: "Markdown 语法", open: "显示 Markdown 语法" },
  zhHant: { title: "Markdown 語法", open: "顯示 Markdown 語法" },
  it: { title: "Sintassi Markdown", open: "Mostra la sintassi Markdown" },
  nl: { title: "Markdown-syntaxis", open: "Markdown-syntaxis tonen" },
  ko: { title: "Markdown 문법", open: "Markdown 문법 보기" },
  hi: { title: "Markdown सिंटैक्स", open: "Markdown सिंटैक्स दिखाएँ" },
};
