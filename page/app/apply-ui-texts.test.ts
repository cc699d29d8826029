import { beforeEach, describe, expect, it } from "vitest";
import { documentsState } from "../documents";
import { toolsState } from "../tools";
import { settingsState, el } from "../ui";
import { applyUiTexts } from "./apply-ui-texts";
import { mountViewTestPage } from "../test-support/view-test-page";

beforeEach(() => {
  mountViewTestPage();
  settingsState.uiLanguage = "en";
  toolsState.replacePanelMode = "replace";
  documentsState.compareSummary = null;
});

describe("applyUiTexts", () => {
  it("writes the fixed texts of the current language", () => {
    settingsState.uiLanguage = "ja";
    applyUiTexts();
    expect(el("editor-render-loader-text").textContent).toBe("読み込み中...");
    expect(el("replace-find-label").textContent).toBe("検索文字列");
    expect(el("language-label").textContent).toBe("JA");
    expect(el("language-button").getAttribute("aria-label")).toBe("Language: 日本語");
    expect(el("folder-search-input").getAttribute("placeholder")).toBe("ファイル名・フォルダ名で検索");
    expect(el("replace-close").getAttribute("aria-label")).toBe("閉じる");
    expect(el("folder-context-menu").querySelector('[data-action="reveal"]')?.textContent).toBe("エクスプローラーで開く");
    expect(el("language-menu").querySelectorAll('[data-active="true"]')).toHaveLength(1);
  });

  it.each([
    ["find", "en", "Find"],
    ["replace", "en", "Replace"],
    ["find", "ja", "検索"],
    ["replace", "de", "Ersetzen"],
  ] as const)("titles the panel in %s mode for %s", (mode, code, title) => {
    toolsState.replacePanelMode = mode;
    settingsState.uiLanguage = code;
    applyUiTexts();
    expect(el("replace-title").textContent).toBe(title);
  });

  it("rewrites a shown compare summary with the same counts", () => {
    documentsState.compareSummary = { added: 3, removed: 1, changed: 2 };
    applyUiTexts();
    expect(el("diff-summary").textContent).toBe("Added 3 / Removed 1 / Changed 2");
    settingsState.uiLanguage = "ja";
    applyUiTexts();
    expect(el("diff-summary").textContent).toBe("追加 3 / 削除 1 / 変更 2");
  });

  it("leaves the summary alone without a compare view", () => {
    el("diff-summary").textContent = "";
    applyUiTexts();
    expect(el("diff-summary").textContent).toBe("");
  });

  it("writes texts as text, never as markup", () => {
    applyUiTexts();
    expect(el("symbols-description").children).toHaveLength(0);
  });
});
