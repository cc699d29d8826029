// The status bar's own texts in every interface language, and filling their
// {names}. Pure: the language is read from the settings state when asked.
import { settingsState, type UiLanguageCode } from "../ui";

export type StatusTextKey =
  | "button"
  | "noErrors"
  | "errors"
  | "checkingTitle"
  | "checkingFile"
  | "checkingFiles"
  | "rowsChars"
  | "rowsCharsLight"
  | "openOrDrop"
  | "noFileSelected";

export type StatusTextRecord = Record<StatusTextKey, string>;

export const statusTexts: Record<UiLanguageCode, StatusTextRecord> = {
  en: {
    button: "Syntax check",
    noErrors: "0 errors",
    errors: "Syntax errors: {rows}",
    checkingTitle: "Checking syntax",
    checkingFile: "Checking this file.",
    checkingFiles: "Checking {count} files.",
    rowsChars: "{rows} rows / {chars} chars",
    rowsCharsLight: "{rows} rows / {chars} chars / {mode}",
    openOrDrop: "Open or drop a file",
    noFileSelected: "No file selected",
  },
  ja: {
    button: "構文チェック",
    noErrors: "エラー 0 件",
    errors: "構文エラー: {rows}",
    checkingTitle: "構文をチェック中",
    checkingFile: "このファイルをチェックしています。",
    checkingFiles: "{count} 個のファイルをチェックしています。",
    rowsChars: "{rows} 行 / {chars} 文字",
    rowsCharsLight: "{rows} 行 / {chars} 文字 / {mode}",
    openOrDrop: "ファイルを開くかドロップしてください",
    noFileSelected: "ファイル未選択",
  },
  de: {
    button: "Syntaxprüfung",
    noErrors: "0 Fehler",
    errors: "Syntaxfehler: {rows}",
    checkingTitle: "Syntax wird geprüft",
    checkingFile: "Diese Datei wird geprüft.",
    checkingFiles: "{count} Dateien werden geprüft.",
    rowsChars: "{rows} Zeilen / {chars} Zeichen",
    rowsCharsLight: "{rows} Zeilen / {chars} Zeichen / {mode}",
    openOrDrop: "Datei öffnen oder hier ablegen",
    noFileSelected: "Keine Datei ausgewählt",
  },
  fr: {
    button: "Vérifier la syntaxe",
    noErrors: "0 erreur",
    errors: "Erreurs de syntaxe : {rows}",
    checkingTitle: "Vérification de la syntaxe",
    checkingFile: "Vérification de ce fichier.",
    checkingFiles: "Vérification de {count} fichiers.",
    rowsChars: "{rows} lignes / {chars} caractères",
    rowsCharsLight: "{rows} lignes / {chars} caractères / {mode}",
    openOrDrop: "Ouvrez ou déposez un fichier",
    noFileSelected: "Aucun fichier sélectionné",
  },
  es: {
    button: "Comprobar sintaxis",
    noErrors: "0 errores",
    errors: "Errores de sintaxis: {rows}",
    checkingTitle: "Comprobando la sintaxis",
    checkingFile: "Comprobando este archivo.",
    checkingFiles: "Comprobando {count} archivos.",
    rowsChars: "{rows} líneas / {chars} caracteres",
    rowsCharsLight: "{rows} líneas / {chars} caracteres / {mode}",
    openOrDrop: "Abre o suelta un archivo",
    noFileSelected: "Ningún archivo seleccionado",
  },
  ptBr: {
    button: "Verificar sintaxe",
    noErrors: "0 erros",
    errors: "Erros de sintaxe: {rows}",
    checkingTitle: "Verificando a sintaxe",
    checkingFile: "Verificando este arquivo.",
    checkingFiles: "Verificando {count} arquivos.",
    rowsChars: "{rows} linhas / {chars} caracteres",
    rowsCharsLight: "{rows} linhas / {chars} caracteres / {mode}",
    openOrDrop: "Abra ou solte um arquivo",
    noFileSelected: "Nenhum arquivo selecionado",
  },
  zhHans: {
    button: "语法检查",
    noErrors: "0 个错误",
    errors: "语法错误：{rows}",
    checkingTitle: "正在检查语法",
    checkingFile: "正在检查此文件。",
    checkingFiles: "正在检查 {count} 个文件。",
    rowsChars: "{rows} 行 / {chars} 个字符",
    rowsCharsLight: "{rows} 行 / {chars} 个字符 / {mode}",
    openOrDrop: "打开或拖入文件",
    noFileSelected: "未选择文件",
  },
  zhHant: {
    button: "語法檢查",
    noErrors: "0 個錯誤",
    errors: "語法錯誤：{rows}",
    checkingTitle: "正在檢查語法",
    checkingFile: "正在檢查此檔案。",
    checkingFiles: "正在檢查 {count} 個檔案。",
    rowsChars: "{rows} 行／{chars} 個字元",
    rowsCharsLight: "{rows} 行／{chars} 個字元／{mode}",
    openOrDrop: "開啟或拖放檔案",
    noFileSelected: "未選擇檔案",
  },
  it: {
    button: "Controllo sintassi",
    noErrors: "0 errori",
    errors: "Errori di sintassi: {rows}",
    checkingTitle: "Controllo della sintassi",
    checkingFile: "Controllo di questo file.",
    checkingFiles: "Controllo di {count} file.",
    rowsChars: "{rows} righe / {chars} caratteri",
    rowsCharsLight: "{rows} righe / {chars} caratteri / {mode}",
    openOrDrop: "Apri o trascina un file",
    noFileSelected: "Nessun file selezionato",
  },
  nl: {
    button: "Syntaxcontrole",
    noErrors: "0 fouten",
    errors: "Syntaxfouten: {rows}",
    checkingTitle: "Syntax controleren",
    checkingFile: "Dit bestand wordt gecontroleerd.",
    checkingFiles: "{count} bestanden worden gecontroleerd.",
    rowsChars: "{rows} regels / {chars} tekens",
    rowsCharsLight: "{rows} regels / {chars} tekens / {mode}",
    openOrDrop: "Open of sleep een bestand",
    noFileSelected: "Geen bestand geselecteerd",
  },
  ko: {
    button: "구문 검사",
    noErrors: "오류 0개",
    errors: "구문 오류: {rows}",
    checkingTitle: "구문 검사 중",
    checkingFile: "이 파일을 검사하는 중입니다.",
    checkingFiles: "파일 {count}개를 검사하는 중입니다.",
    rowsChars: "{rows}줄 / {chars}자",
    rowsCharsLight: "{rows}줄 / {chars}자 / {mode}",
    openOrDrop: "파일을 열거나 끌어다 놓으세요",
    noFileSelected: "선택된 파일 없음",
  },
  hi: {
    button: "सिंटैक्स जाँच",
    noErrors: "0 त्रुटियाँ",
    errors: "सिंटैक्स त्रुटियाँ: {rows}",
    checkingTitle: "सिंटैक्स जाँचा जा रहा है",
    checkingFile: "यह फ़ाइल जाँची जा रही है।",
    checkingFiles: "{count} फ़ाइलें जाँची जा रही हैं।",
    rowsChars: "{rows} पंक्तियाँ / {chars} वर्ण",
    rowsCharsLight: "{rows} पंक्तियाँ / {chars} वर्ण / {mode}",
    openOrDrop: "फ़ाइल खोलें या यहाँ छोड़ें",
    noFileSelected: "कोई फ़ाइल चयनित नहीं",
  },
};

export type StatusTextValues = Readonly<Record<string, string | number>>;

/**
 * The text of the key in the interface language, else in English, else the
 * key itself; every "{name}" with a value is replaced, each occurrence, in
 * one pass (a value holding "{rows}" stays as given).
 */
export function formatStatusText(key: string, values: StatusTextValues = {}): string {
  const own = (statusTexts[settingsState.uiLanguage] as Partial<Record<string, string>> | undefined)?.[key];
  const template = own ?? (statusTexts.en as Partial<Record<string, string>>)[key] ?? key;
  return template.replace(/\{([A-Za-z][A-Za-z0-9]*)\}/g, (match: string, name: string) =>
    Object.hasOwn(values, name) ? String(values[name]) : match,
  );
}
