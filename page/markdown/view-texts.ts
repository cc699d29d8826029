// The Markdown view's own texts and the remote-image question, in every
// interface language.
import type { UiLanguageCode } from "../ui";

export type MarkdownViewTextKey = "preview" | "edit" | "outline";
export type ImageDialogTextKey = "title" | "question" | "no" | "yes";

const markdownViewTexts: Record<UiLanguageCode, Record<MarkdownViewTextKey, string>> = {
  en: { preview: "Markdown preview", edit: "Edit Markdown source", outline: "Contents" },
  ja: { preview: "マークダウンプレビュー", edit: "マークダウンのソースを編集", outline: "目次" },
  de: { preview: "Markdown-Vorschau", edit: "Markdown-Quelltext bearbeiten", outline: "Inhalt" },
  fr: { preview: "Aperçu Markdown", edit: "Modifier la source Markdown", outline: "Sommaire" },
  es: { preview: "Vista previa de Markdown", edit: "Editar el código Markdown", outline: "Contenido" },
  ptBr: { preview: "Visualização do Markdown", edit: "Editar o código Markdown", outline: "Sumário" },
  zhHans: { preview: "Markdown 预览", edit: "编辑 Markdown 源文本", outline: "目录" },
  zhHant: { preview: "Markdown 預覽", edit: "編輯 Markdown 原始文字", outline: "目錄" },
  it: { preview: "Anteprima Markdown", edit: "Modifica il sorgente Markdown", outline: "Indice" },
  nl: { preview: "Markdown-voorbeeld", edit: "Markdown-bron bewerken", outline: "Inhoud" },
  ko: { preview: "Markdown 미리 보기", edit: "Markdown 원문 편집", outline: "목차" },
  hi: { preview: "Markdown पूर्वावलोकन", edit: "Markdown स्रोत संपादित करें", outline: "विषय-सूची" },
};

const imageDialogTexts: Record<UiLanguageCode, Record<ImageDialogTextKey, string>> = {
  en: { title: "This file contains image URLs.", question: "Access the URLs to retrieve the images?", no: "No", yes: "Yes" },
  ja: { title: "このファイルには画像の URL が含まれています。", question: "URL にアクセスして画像を取得しますか?", no: "いいえ", yes: "はい" },
  de: { title: "Diese Datei enthält Bild-URLs.", question: "Sollen die URLs aufgerufen werden, um die Bilder abzurufen?", no: "Nein", yes: "Ja" },
  fr: { title: "Ce fichier contient des URL d’images.", question: "Accéder aux URL pour récupérer les images ?", no: "Non", yes: "Oui" },
  es: { title: "Este archivo contiene URL de imágenes.", question: "¿Acceder a las URL para obtener las imágenes?", no: "No", yes: "Sí" },
  ptBr: { title: "Este arquivo contém URLs de imagens.", question: "Acessar as URLs para obter as imagens?", no: "Não", yes: "Sim" },
  zhHans: { title: "此文件包含图片 URL。", question: "要访问这些 URL 来获取图片吗?", no: "否", yes: "是" },
  zhHant: { title: "此檔案包含圖片 URL。", question: "要存取這些 URL 來取得圖片嗎?", no: "否", yes: "是" },
  it: { title: "Questo file contiene URL di immagini.", question: "Accedere agli URL per recuperare le immagini?", no: "No", yes: "Sì" },
  nl: { title: "Dit bestand bevat afbeeldings-URL's.", question: "De URL's openen om de afbeeldingen op te halen?", no: "Nee", yes: "Ja" },
  ko: { title: "이 파일에는 이미지 URL이 있습니다.", question: "URL에 접속해 이미지를 가져올까요?", no: "아니요", yes: "예" },
  hi: { title: "इस फ़ाइल में चित्रों के URL हैं।", question: "चित्र लाने के लिए URL खोलें?", no: "नहीं", yes: "हाँ" },
};

export function markdownViewText(language: UiLanguageCode, key: MarkdownViewTextKey): string {
  return markdownViewTexts[language]?.[key] ?? markdownViewTexts.en[key];
}

export function imageDialogText(language: UiLanguageCode, key: ImageDialogTextKey): string {
  return imageDialogTexts[language]?.[key] ?? imageDialogTexts.en[key];
}
