// The checks that every text table of the settings subsystem passes: the
// twelve languages, exactly the English keys, plain non-empty texts with the
// English placeholders, and a translation of its own in every language.
import { expect, it } from "vitest";
import { placeholderNames, type UiLanguageCode } from "../ui";
import { uiLanguages } from "../settings";

type TableByLanguage = Readonly<Record<UiLanguageCode, Readonly<Record<string, string>>>>;

export function checkTextTable(table: TableByLanguage, keyCount: number, maxCopiedFromEnglish: number): void {
  const languages = uiLanguages.map((language) => language.code);
  const englishKeys = Object.keys(table.en).sort();

  it("has the twelve languages and the English keys", () => {
    expect(Object.keys(table).sort()).toEqual([...languages].sort());
    expect(englishKeys).toHaveLength(keyCount);
  });

  it.each(languages)("%s has exactly the English keys, as plain text with its placeholders", (code) => {
    const record = table[code];
    expect(Object.keys(record).sort()).toEqual(englishKeys);
    for (const key of englishKeys) {
      const text = record[key];
      expect(text, `${code}.${key}`).not.toMatch(/[<>&]|^\s*$/);
      expect(placeholderNames(text).sort(), `${code}.${key}`).toEqual(placeholderNames(table.en[key]).sort());
    }
  });

  it.each(languages.filter((code) => code !== "en"))("%s is translated, not copied from English", (code) => {
    const copied = englishKeys.filter((key) => table[code][key] === table.en[key]);
    expect(copied.length, `${code} copies ${copied.join(", ")}`).toBeLessThanOrEqual(maxCopiedFromEnglish);
  });
}
