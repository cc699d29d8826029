import { afterEach, describe, expect, it } from "vitest";
import { settingsState, type UiLanguageCode } from "../../ui";
import { uiLanguages } from "..";
import { checkTextTable } from "../../test-support/text-table.fixture";
import { DEFAULT_CONTACT_EMAIL } from "../contact-address";
import { getSettingsText, settingsTexts, type SettingsTextKey } from "./index";

const keys = Object.keys(settingsTexts) as SettingsTextKey[];
const byLanguage = Object.fromEntries(
  uiLanguages.map(({ code }) => [code, Object.fromEntries(keys.map((key) => [key, settingsTexts[key][code] ?? ""]))]),
) as Record<UiLanguageCode, Record<string, string>>;

afterEach(() => {
  settingsState.uiLanguage = "en";
});

describe("settings texts", () => {
  // "Version" is the word itself in German and French, "Message" in French.
  checkTextTable(byLanguage, 37, 3);

  it.each([
    ["en", "wrapLines", "Wrap lines"],
    ["en", "indentTabs", "Tab character"],
    ["en", "nonMonospaceFontMessage", "Character widths will no longer be uniform.\nDo you want to apply it?\n(* All indentation will look misaligned.)"],
    ["ja", "settings", "設定"],
    ["de", "settings", "Einstellungen"],
    ["ptBr", "wrapLines", "Quebrar linhas"],
  ] as const)("%s %s is %j", (code, key, text) => {
    settingsState.uiLanguage = code;
    expect(getSettingsText(key)).toBe(text);
  });

  it("ends the fallback text with the contact address on a line of its own", () => {
    for (const { code } of uiLanguages) {
      expect(settingsTexts.emailFallback[code]?.split("\n")[1]).toBe(DEFAULT_CONTACT_EMAIL);
    }
    expect(settingsTexts.emailFallback.en).toBe(`Please contact us at this address:\n${DEFAULT_CONTACT_EMAIL}`);
  });

  it("falls back to English for a text missing in the current language", () => {
    const texts = settingsTexts.apply as Partial<Record<UiLanguageCode, string>>;
    const korean = texts.ko;
    delete texts.ko;
    settingsState.uiLanguage = "ko";
    try {
      expect(getSettingsText("apply")).toBe("Apply");
    } finally {
      texts.ko = korean;
    }
  });
});
