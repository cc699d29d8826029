import { expect, test } from "vitest";
import { themeColorKeys } from "../../ui";
import { uiLanguages } from "../index";
import { themePresetNames } from "./theme-presets";
import { themeTexts } from "./theme-texts";

const englishKeys = Object.keys(themeTexts.en).sort();
const languages = uiLanguages.map((language) => language.code);

test("the English table names the label, the no-preset choice, each preset and each colour", () => {
  expect(englishKeys).toEqual(["theme", "custom", ...themePresetNames, ...themeColorKeys].sort());
  expect(Object.keys(themeTexts)).toEqual(languages);
});

test.each(languages)("%s has every key as plain, non-empty text of its own", (code) => {
  const record = themeTexts[code];
  expect(Object.keys(record).sort()).toEqual(englishKeys);
  expect(Object.values(record).filter((text) => text.trim() === "" || /[<>]/.test(text))).toEqual([]);
  if (code !== "en") {
    const same = englishKeys.filter((key) => record[key as keyof typeof record] === themeTexts.en[key as keyof typeof record]);
    expect(same.length, same.join(", ")).toBeLessThan(6);
  }
});
