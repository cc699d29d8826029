import { describe, expect, it } from "vitest";
import { uiLanguages } from "../settings";
import { placeholderNames } from "../ui";
import { formatUpdateText, updateTexts, type UpdateTextKey } from "./update-texts";

const keys: UpdateTextKey[] = ["notice", "title", "message", "publishedAt", "open", "later", "openFailed"];
const languages = uiLanguages.map((language) => language.code);

describe("update texts", () => {
  it("cover the twelve interface languages", () => {
    expect(Object.keys(updateTexts).sort()).toEqual([...languages].sort());
  });

  it.each(languages)("%s has every key with its own non-empty text and the English placeholders", (code) => {
    const table = updateTexts[code];
    expect(Object.keys(table).sort()).toEqual([...keys].sort());
    for (const key of keys) {
      expect(table[key].trim(), key).not.toBe("");
      expect(placeholderNames(table[key]), key).toEqual(placeholderNames(updateTexts.en[key]));
    }
    if (code !== "en") {
      expect(keys.filter((key) => table[key] === updateTexts.en[key])).toEqual([]);
    }
  });

  it.each([
    ["en", "message", { version: "1.3.2" }, "Nebri 1.3.2 has been released. You can download it from the official website."],
    ["en", "publishedAt", { date: "2025-01-02" }, "Published: 2025-01-02"],
    ["ja", "publishedAt", { date: "2025-01-02" }, "公開日: 2025-01-02"],
    ["de", "open", {}, "Downloadseite öffnen"],
    ["en", "unknownKey", {}, "unknownKey"],
    ["en", "message", { version: "{date} $&" }, "Nebri {date} $& has been released. You can download it from the official website."],
  ] as const)("%s %s with %j", (language, key, values, text) => {
    expect(formatUpdateText(key, values, language)).toBe(text);
  });

  it("falls back to English for a language without a table", () => {
    expect(formatUpdateText("later", {}, "xx" as never)).toBe("Later");
  });
});
