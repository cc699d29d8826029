// The settings the editor draws and edits with, and the interface language
// its texts are in. The settings subsystem owns them and alone writes them;
// every other part of the page imports them from here and only reads them.

export type UiLanguageCode =
  | "en"
  | "ja"
  | "de"
  | "fr"
  | "es"
  | "ptBr"
  | "zhHans"
  | "zhHant"
  | "it"
  | "nl"
  | "ko"
  | "hi";

export type BehaviorSettings = {
  autoIndent: boolean;
  indentStyle: "spaces" | "tabs";
  lineWrap: "wrap" | "scroll";
  bracePairMode: "block" | "same-line" | "none";
  quotePairMode: "same-line" | "block" | "none";
  suggestMode: "suggest" | "auto-close-tag" | "none";
};

/** The twenty theme colours, in the order they are stored and listed. */
export const themeColorKeys = [
  "editorBackground",
  "rowNumber",
  "editorText",
  "indent",
  "indentVertical",
  "folderTreeText",
  "minimapBackground",
  "minimapText",
  "keyword",
  "tag",
  "attribute",
  "string",
  "number",
  "comment",
  "function",
  "meta",
  "matchHighlight",
  "multiSelectionHighlight",
  "replaceHighlight",
  "activeReplaceHighlight",
] as const;

export type ThemeColorKey = (typeof themeColorKeys)[number];

/** Each colour as #RRGGBB with upper-case digits. */
export type ThemeColors = Record<ThemeColorKey, string>;

export const DEFAULT_FONT_FAMILY = 'ui-monospace, "Cascadia Mono", Consolas, "MS Gothic", "Liberation Mono", monospace';

export function defaultBehaviorSettings(): BehaviorSettings {
  return {
    autoIndent: true,
    indentStyle: "spaces",
    lineWrap: "scroll",
    bracePairMode: "block",
    quotePairMode: "same-line",
    suggestMode: "suggest",
  };
}

export const settingsState = {
  uiLanguage: "en" as UiLanguageCode,
  behaviorSettings: defaultBehaviorSettings(),
  themeColors: null as ThemeColors | null,
  fontScale: 100,
  lineHeight: 1.65,
  fontFamily: DEFAULT_FONT_FAMILY,
  fontWeight: 400,
  letterSpacing: 0,
  tooltipTarget: null as HTMLElement | null,
};
