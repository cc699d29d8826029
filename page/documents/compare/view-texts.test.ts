// @vitest-environment node
import { describe, expect, test } from "vitest";
import { uiTexts, type UiLanguageCode } from "../../ui";
import { compareLabels, compareViewTexts, externalChangeTexts } from "./view-texts";

const LANGUAGES = Object.keys(uiTexts) as UiLanguageCode[];

test("every interface language has its own five compare-view texts", () => {
  expect(Object.keys(compareViewTexts).sort()).toEqual([...LANGUAGES].sort());
  for (const language of LANGUAGES.filter((code) => code !== "en")) {
    const texts = compareViewTexts[language];
    for (const key of Object.keys(texts) as (keyof typeof texts)[]) {
      expect(texts[key].trim(), `${language}.${key}`).not.toBe("");
      expect(texts[key], `${language}.${key} is translated`).not.toBe(compareViewTexts.en[key]);
    }
  }
});

describe("compareLabels", () => {
  test.each([
    [false, { leftLabel: "Current file", rightLabel: "Compared file", accept: "Use this content" }],
    [true, { leftLabel: "Nebri content", rightLabel: "External changes", accept: "Use this content" }],
  ])("with an external change: %s", (external, expected) => {
    expect(compareLabels("en", external)).toEqual(expected);
  });
});

test.each([
  ["en", "File changed outside Nebri", "Use external changes"],
  ["ja", "外部でファイルが変更されました", "外部での変更を採用"],
  ["fr", "File changed outside Nebri", "Use external changes"],
] as const)("the external-change prompt in %s", (language, title, reload) => {
  expect(externalChangeTexts(language)).toMatchObject({ title, reload });
});
