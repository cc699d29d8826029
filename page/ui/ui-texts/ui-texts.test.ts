import { describe, expect, it } from "vitest";
import { uiLanguages } from "../../settings";
import { en, type UiTextKey } from "./en";
import { placeholderNames, uiTexts } from "./index";

const languages = Object.keys(uiTexts) as Array<keyof typeof uiTexts>;
const englishKeys = Object.keys(en).sort();

describe("interface text table", () => {
  it("has the twelve languages in table order", () => {
    expect(languages).toEqual(["en", "ja", "de", "fr", "es", "ptBr", "zhHans", "zhHant", "it", "nl", "ko", "hi"]);
    expect(languages).toEqual(uiLanguages.map((language) => language.code));
    expect(englishKeys).toHaveLength(87);
  });

  it.each(languages)("%s has exactly the English keys", (code) => {
    expect(Object.keys(uiTexts[code]).sort()).toEqual(englishKeys);
  });

  it.each(languages)("%s has the English placeholders, each once", (code) => {
    const mismatches = englishKeys.filter((key) => {
      const expected = placeholderNames(en[key as UiTextKey]).sort();
      const actual = placeholderNames(uiTexts[code][key as UiTextKey]).sort();
      return JSON.stringify(expected) !== JSON.stringify(actual) || new Set(actual).size !== actual.length;
    });
    expect(mismatches).toEqual([]);
  });

  it.each(languages)("%s texts are plain, non-empty text", (code) => {
    const bad = Object.entries(uiTexts[code]).filter(([, text]) => text.trim() === "" || /[<>]/.test(text));
    expect(bad).toEqual([]);
  });

  it.each(languages.filter((code) => code !== "en"))("%s is translated, not copied from English", (code) => {
    const record = uiTexts[code];
    const same = englishKeys.filter((key) => record[key as UiTextKey] === en[key as UiTextKey]);
    // A few words are the same in many languages ("OK", "Snippets", "{name} / {size}").
    expect(same.length).toBeLessThan(8);
  });

  it.each([
    ["en", "Loading..."],
    ["ja", "読み込み中..."],
    ["de", "Wird geladen..."],
    ["fr", "Chargement..."],
    ["es", "Cargando..."],
    ["ptBr", "Carregando..."],
    ["zhHans", "正在加载..."],
    ["zhHant", "載入中…"],
    ["it", "Caricamento…"],
    ["nl", "Laden…"],
    ["ko", "불러오는 중..."],
    ["hi", "लोड हो रहा है..."],
  ] as const)("loading text of %s is %s", (code, text) => {
    expect(uiTexts[code].loading).toBe(text);
  });

  it.each([
    ["binaryFileBlocked", "ja", "バイナリファイル、または対応していない文字コードのため開けません。"],
    ["findTitle", "ja", "検索"],
    ["findText", "ja", "検索文字列"],
    ["symbolsCount", "ja", "{count} 件"],
    ["symbolsCount", "ko", "심볼 {count}개"],
    ["fileCompareSummary", "ja", "追加 {added} / 削除 {removed} / 変更 {changed}"],
    ["fileCompareSummary", "zhHant", "新增 {added}／移除 {removed}／變更 {changed}"],
    ["largeFileDetails", "zhHant", "{name}／{size}"],
    ["ok", "zhHant", "確定"],
    ["lspStoreSafeNotice", "ja", "Nebri が追加した言語サポートはローカルに保存され、あとから削除できます。"],
    ["largeFileLightNote", "ja", "軽量モードでは、このファイルだけミニマップ、色分け、診断、シンボル抽出を止めます。"],
    ["lightweightModeStatus", "ja", "軽量モード"],
    ["contextReveal", "ja", "エクスプローラーで開く"],
  ] as const)("%s in %s is fixed", (key, code, text) => {
    expect(uiTexts[code][key]).toBe(text);
  });

  it("names the product in the store notice of exactly five languages", () => {
    const naming = languages.filter((code) => uiTexts[code].lspStoreSafeNotice.includes("Nebri"));
    expect(naming).toEqual(["en", "ja", "zhHant", "it", "nl"]);
  });
});
