// The update notice's texts in the twelve interface languages.
import { settingsState, type UiLanguageCode, fillPlaceholders, type PlaceholderValues } from "../ui";

export type UpdateTextKey = "notice" | "title" | "message" | "publishedAt" | "open" | "later" | "openFailed";

export const updateTexts: Record<UiLanguageCode, Record<UpdateTextKey, string>> = {
  en: {
    notice: "A new version is available",
    title: "A new version is available",
    message: "Nebri {version} has been released. You can download it from the official website.",
    publishedAt: "Published: {date}",
    open: "Open download page",
    later: "Later",
    openFailed: "Could not open the download page.",
  },
  ja: {
    notice: "新しいバージョンがあります",
    title: "新しいバージョンがあります",
    message: "Nebri {version} がリリースされました。公式サイトからダウンロードできます。",
    publishedAt: "公開日: {date}",
    open: "ダウンロードページを開く",
    later: "あとで",
    openFailed: "ダウンロードページを開けませんでした。",
  },
  de: {
    notice: "Eine neue Version ist verfügbar",
    title: "Eine neue Version ist verfügbar",
    message: "Nebri {version} ist erschienen. Sie können es von der offiziellen Website herunterladen.",
    publishedAt: "Veröffentlicht: {date}",
    open: "Downloadseite öffnen",
    later: "Später",
    openFailed: "Die Downloadseite konnte nicht geöffnet werden.",
  },
  fr: {
    notice: "Une nouvelle version est disponible",
    title: "Une nouvelle version est disponible",
    message: "Nebri {version} est sorti. Vous pouvez le télécharger depuis le site officiel.",
    publishedAt: "Publication : {date}",
    open: "Ouvrir la page de téléchargement",
    later: "Plus tard",
    openFailed: "Impossible d’ouvrir la page de téléchargement.",
  },
  es: {
    notice: "Hay una nueva versión disponible",
    title: "Hay una nueva versión disponible",
    message: "Se ha publicado Nebri {version}. Puede descargarlo desde el sitio web oficial.",
    publishedAt: "Publicado: {date}",
    open: "Abrir la página de descarga",
    later: "Más tarde",
    openFailed: "No se pudo abrir la página de descarga.",
  },
  ptBr: {
    notice: "Uma nova versão está disponível",
    title: "Uma nova versão está disponível",
    message: "O Nebri {version} foi lançado. Você pode baixá-lo no site oficial.",
    publishedAt: "Publicado em: {date}",
    open: "Abrir a página de download",
    later: "Mais tarde",
    openFailed: "Não foi possível abrir a página de download.",
  },
  zhHans: {
    notice: "有新版本可用",
    title: "有新版本可用",
    message: "Nebri {version} 已发布。你可以从官方网站下载。",
    publishedAt: "发布日期：{date}",
    open: "打开下载页面",
    later: "稍后",
    openFailed: "无法打开下载页面。",
  },
  zhHant: {
    notice: "有新版本可用",
    title: "有新版本可用",
    message: "Nebri {version} 已發布。您可以從官方網站下載。",
    publishedAt: "發布日期：{date}",
    open: "開啟下載頁面",
    later: "稍後",
    openFailed: "無法開啟下載頁面。",
  },
  it: {
    notice: "È disponibile una nuova versione",
    title: "È disponibile una nuova versione",
    message: "Nebri {version} è stato rilasciato. Puoi scaricarlo dal sito ufficiale.",
    publishedAt: "Pubblicato: {date}",
    open: "Apri la pagina di download",
    later: "Più tardi",
    openFailed: "Impossibile aprire la pagina di download.",
  },
  nl: {
    notice: "Er is een nieuwe versie beschikbaar",
    title: "Er is een nieuwe versie beschikbaar",
    message: "Nebri {version} is uitgebracht. Je kunt het downloaden van de officiële website.",
    publishedAt: "Gepubliceerd: {date}",
    open: "Downloadpagina openen",
    later: "Straks",
    openFailed: "De downloadpagina kon niet worden geopend.",
  },
  ko: {
    notice: "새 버전을 사용할 수 있습니다",
    title: "새 버전을 사용할 수 있습니다",
    message: "Nebri {version}이(가) 출시되었습니다. 공식 웹사이트에서 다운로드할 수 있습니다.",
    publishedAt: "게시일: {date}",
    open: "다운로드 페이지 열기",
    later: "나중에",
    openFailed: "다운로드 페이지를 열 수 없습니다.",
  },
  hi: {
    notice: "नया संस्करण उपलब्ध है",
    title: "नया संस्करण उपलब्ध है",
    message: "Nebri {version} जारी हो गया है। आप इसे आधिकारिक वेबसाइट से डाउनलोड कर सकते हैं।",
    publishedAt: "प्रकाशित: {date}",
    open: "डाउनलोड पेज खोलें",
    later: "बाद में",
    openFailed: "डाउनलोड पेज नहीं खोला जा सका।",
  },
};

/**
 * The text of `key` in the interface language, else the English one, else
 * the key itself, with each {name} replaced by its value.
 */
export function formatUpdateText(
  key: string,
  values: PlaceholderValues = {},
  language: UiLanguageCode = settingsState.uiLanguage,
): string {
  const table = updateTexts[language] as Record<string, string> | undefined;
  const english = updateTexts.en as Record<string, string>;
  const text = (table && Object.hasOwn(table, key) ? table[key] : undefined) ?? (Object.hasOwn(english, key) ? english[key] : key);
  return fillPlaceholders(text, values);
}
