import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { defaultBehaviorSettings, settingsState, el } from "../ui";
import { mountTestPage } from "../test-support/test-page";
import { addSettingsMenuTextRefresher, applyBehaviorSettingsToMenu, applySettingsMenuTexts } from "./settings-menu";
import { settingsTexts } from "./settings-texts";

beforeEach(() => {
  mountTestPage();
});

afterEach(() => {
  settingsState.uiLanguage = "en";
  settingsState.behaviorSettings = defaultBehaviorSettings();
});

describe("applyBehaviorSettingsToMenu", () => {
  it("sets the check box and the five choices", () => {
    settingsState.behaviorSettings = {
      autoIndent: false,
      indentStyle: "tabs",
      lineWrap: "wrap",
      bracePairMode: "none",
      quotePairMode: "block",
      suggestMode: "auto-close-tag",
    };
    applyBehaviorSettingsToMenu();
    expect(el<HTMLInputElement>("auto-indent-toggle").checked).toBe(false);
    expect(
      ["indent-style-select", "line-wrap-select", "brace-pair-select", "quote-pair-select", "suggest-select"].map(
        (id) => el<HTMLSelectElement>(id).value,
      ),
    ).toEqual(["tabs", "wrap", "none", "block", "auto-close-tag"]);
  });
});

describe("applySettingsMenuTexts", () => {
  it.each([
    ["en", "Wrap lines", "Version 1.3.1", "Settings"],
    ["ja", "折り返す", "バージョン 1.3.1", "設定"],
    ["de", "Zeilen umbrechen", "Version 1.3.1", "Einstellungen"],
  ] as const)("writes the menu in %s", (code, wrap, version, settings) => {
    settingsState.uiLanguage = code;
    applySettingsMenuTexts();
    expect(el("line-wrap-wrap-option").textContent).toBe(wrap);
    expect(el("app-version").textContent).toBe(version);
    expect(el("app-settings-button").getAttribute("aria-label")).toBe(settings);
    expect(el("contact-title").textContent).toBe(settingsTexts.contact[code]);
    expect(el("contact-email-fallback").textContent).toBe(settingsTexts.emailFallback[code]);
  });

  it("keeps the latest-version entry hidden and runs the refreshers", () => {
    const refresh = vi.fn();
    addSettingsMenuTextRefresher(refresh);
    el("store-latest-version-link").hidden = false;
    applySettingsMenuTexts();
    expect(el("store-latest-version-link").hidden).toBe(true);
    expect(el("store-latest-version-link").textContent).toBe("Check the latest version on the website");
    expect(refresh).toHaveBeenCalledOnce();
  });

  it("writes texts as text, never as markup", () => {
    const texts = settingsTexts.wrapLines as Record<string, string>;
    const saved = texts.en;
    texts.en = "<img src=x>";
    try {
      applySettingsMenuTexts();
      expect(el("line-wrap-wrap-option").textContent).toBe("<img src=x>");
      expect(el("line-wrap-wrap-option").children).toHaveLength(0);
    } finally {
      texts.en = saved;
    }
  });
});
