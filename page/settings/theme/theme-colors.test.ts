import { describe, expect, test } from "vitest";
import { themeColorKeys } from "../../ui";
import { findMatchingThemePreset, parseThemeColors, themeVariableValues } from "./theme-colors";
import { themePresetNames, themePresets } from "./theme-presets";

const midnight = themePresets.midnight;

describe("parseThemeColors", () => {
  test.each([
    ['{"indent":"#7d8793"}', { indent: "#4F4F4F" }],
    ['{"indent":"#7D8793","indentVertical":"#59636f"}', { indent: "#4F4F4F", indentVertical: "#454545" }],
    ['{"indentVertical":"#59636F","indent":"#7d8794"}', { indentVertical: "#454545", indent: "#7D8794" }],
    [
      '{"editorBackground":"#161104","rowNumber":"#A6A68C"}',
      { editorBackground: "#161104", rowNumber: "#A6A68C", minimapBackground: "#161104", minimapText: "#A6A68C" },
    ],
    ['{"editorBackground":"#161104","minimapBackground":"#010203"}', { editorBackground: "#161104", minimapBackground: "#010203" }],
    ['{"editorBackground":"#abc","rowNumber":7}', {}],
    ['{"keyword":" #a0b1c2 ","unknown":"#FFFFFF","tag":"red"}', { keyword: "#A0B1C2" }],
  ])("%s loads midnight with %j", (stored, changes) => {
    const loaded = parseThemeColors(stored);
    expect(loaded.error).toBeNull();
    expect(loaded.colors).toEqual({ ...midnight, ...changes });
    expect(Object.keys(loaded.colors)).toEqual([...themeColorKeys]);
  });

  test("nothing stored is midnight without a warning", () => {
    expect(parseThemeColors(null)).toEqual({ colors: midnight, error: null });
  });

  test.each(["null", "5", "[]", '"#FFFFFF"', "{bad", "true"])("%s is unreadable: midnight and an error", (stored) => {
    const loaded = parseThemeColors(stored);
    expect(loaded.colors).toEqual(midnight);
    expect(loaded.error).toBeInstanceOf(Error);
  });

  test("the loaded colours are a copy, never the preset itself", () => {
    const loaded = parseThemeColors(null);
    loaded.colors.keyword = "#000000";
    expect(themePresets.midnight.keyword).toBe("#B37B8F");
  });
});

describe("findMatchingThemePreset", () => {
  test.each(themePresetNames)("%s matches itself", (name) => {
    expect(findMatchingThemePreset({ ...themePresets[name] })).toBe(name);
  });

  test("one changed colour matches none; changing it back matches again", () => {
    const colors = { ...themePresets.ash, keyword: "#A0B1C2" };
    expect(findMatchingThemePreset(colors)).toBeNull();
    colors.keyword = themePresets.ash.keyword;
    expect(findMatchingThemePreset(colors)).toBe("ash");
  });

  test("colours are compared as stored, without case folding", () => {
    expect(findMatchingThemePreset({ ...midnight, keyword: midnight.keyword.toLowerCase() })).toBeNull();
  });
});

describe("themeVariableValues", () => {
  const variables = (name: keyof typeof themePresets) => Object.fromEntries(themeVariableValues(themePresets[name]));

  test("writes the twenty colours to their variables", () => {
    const values = variables("ash");
    expect(values["--editor-bg-color"]).toBe("#D1D1D1");
    expect(values["--syntax-keyword"]).toBe("#96737F");
    expect(values["--highlight-active-replace"]).toBe("#BAF812");
    expect(themeVariableValues(midnight)).toHaveLength(28);
  });

  test.each([
    ["ash", { surface: "#6D7D1D", text: "#000000", outline: "#000000" }, "#1C2633", "#FFFFFF"],
    ["mocha", { surface: "#FFFFFF", text: "#000000", outline: "#FFFFFF" }, "#F4F7FB", "#1C2633"],
    ["midnight", { surface: "#53A6FF", text: "#000000", outline: "#53A6FF" }, "#F4F7FB", "#1C2633"],
    ["dark", { surface: "#9FB62B", text: "#000000", outline: "#9FB62B" }, "#F4F7FB", "#1C2633"],
    ["forest", { surface: "#53A6FF", text: "#000000", outline: "#53A6FF" }, "#F4F7FB", "#1C2633"],
  ] as const)("%s derives its highlight and tooltip colours", (name, highlight, tooltipBackground, tooltipText) => {
    const values = variables(name);
    expect(values["--highlight-multi-selection-surface"]).toBe(highlight.surface);
    expect(values["--highlight-multi-selection-text"]).toBe(highlight.text);
    expect(values["--highlight-multi-selection-outline"]).toBe(highlight.outline);
    expect(values["--tooltip-bg"]).toBe(tooltipBackground);
    expect(values["--tooltip-text"]).toBe(tooltipText);
    expect(values["--highlight-active-replace-text"]).toBe("#111111");
  });

  test("a dark current-match colour gets white text on it", () => {
    const values = Object.fromEntries(themeVariableValues({ ...midnight, activeReplaceHighlight: "#202020" }));
    expect(values["--highlight-active-replace-text"]).toBe("#FFFFFF");
  });
});
