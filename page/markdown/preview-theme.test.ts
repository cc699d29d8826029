// @vitest-environment node
import { describe, expect, it } from "vitest";
import {
  defaultPreviewTheme,
  isStepDisabled,
  normalizePreviewTheme,
  previewThemeVariables,
  stepThemeNumber,
} from "./preview-theme";
import { getPreviewThemeLabels, previewThemeLabels } from "./preview-theme-labels";

describe("normalizePreviewTheme", () => {
  it("keeps valid values, clamps numbers, upper-cases colours and fills the rest with defaults", () => {
    const theme = normalizePreviewTheme(JSON.stringify({ preview: { fontSize: 100, background: "#abcdef" } }));
    expect(theme).toEqual({
      ...defaultPreviewTheme,
      preview: { ...defaultPreviewTheme.preview, fontSize: 48, background: "#ABCDEF" },
    });
    expect(JSON.stringify(theme)).toBe(
      '{"autoExpandOutline":true,"preview":{"background":"#ABCDEF","text":"#E4E2E2","fontSize":48,"letterSpacing":0,' +
        '"lineHeight":1.65,"contentWidth":760},"code":{"background":"#45474A","text":"#E4E2E2","comment":"#1A1A1A",' +
        '"fontSize":12.96,"letterSpacing":0,"lineHeight":1.65},"outline":{"background":"#505760","text":"#E4E2E2",' +
        '"fontSize":12,"letterSpacing":-0.4,"lineHeight":1}}',
    );
  });

  it.each([
    ["nothing stored", null],
    ["broken JSON", "{"],
    ["an array", "[]"],
    ["a number", "7"],
  ])("%s gives the defaults", (_name, stored) => {
    expect(normalizePreviewTheme(stored)).toEqual(defaultPreviewTheme);
  });

  it("ignores wrong types, bad colours and non-finite numbers, and rounds to two decimals", () => {
    const theme = normalizePreviewTheme(
      JSON.stringify({
        autoExpandOutline: false,
        preview: { background: "#ABC", text: "red", lineHeight: "2", contentWidth: 100, letterSpacing: 1.23456 },
        code: { comment: "#00ff00", fontSize: null, unknown: 3 },
        outline: "dark",
      }),
    );
    expect(theme.autoExpandOutline).toBe(false);
    expect(theme.preview).toEqual({ ...defaultPreviewTheme.preview, contentWidth: 240, letterSpacing: 1.23 });
    expect(theme.code).toEqual({ ...defaultPreviewTheme.code, comment: "#00FF00" });
    expect(theme.outline).toEqual(defaultPreviewTheme.outline);
  });

  it("never hands out the defaults themselves", () => {
    const theme = normalizePreviewTheme(null);
    theme.preview.fontSize = 20;
    expect(defaultPreviewTheme.preview.fontSize).toBe(14.4);
  });
});

describe("stepping", () => {
  it.each([
    ["letterSpacing", -0.4, -1, -0.5],
    ["fontSize", 14.4, 1, 15.4],
    ["fontSize", 14.4, -1, 13.4],
    ["lineHeight", 2.98, 1, 3],
    ["contentWidth", 260, -1, 240],
  ] as const)("%s %f by %i gives %f", (key, value, direction, expected) => {
    expect(stepThemeNumber(key, value, direction)).toBe(expected);
  });

  it("disables a button at its end of the range", () => {
    expect(isStepDisabled("letterSpacing", -1, -1)).toBe(true);
    expect(isStepDisabled("letterSpacing", -0.9, -1)).toBe(false);
    expect(isStepDisabled("letterSpacing", 8, 1)).toBe(true);
    expect(isStepDisabled("fontSize", 47, 1)).toBe(false);
  });
});

it("sets seventeen --md- variables with px on sizes, spacing and width", () => {
  const variables = previewThemeVariables(defaultPreviewTheme);
  expect(variables).toEqual([
    ["--md-preview-background", "#2E2E2E"],
    ["--md-preview-text", "#E4E2E2"],
    ["--md-preview-font-size", "14.4px"],
    ["--md-preview-letter-spacing", "0px"],
    ["--md-preview-line-height", "1.65"],
    ["--md-preview-content-width", "760px"],
    ["--md-code-background", "#45474A"],
    ["--md-code-text", "#E4E2E2"],
    ["--md-code-comment", "#1A1A1A"],
    ["--md-code-font-size", "12.96px"],
    ["--md-code-letter-spacing", "0px"],
    ["--md-code-line-height", "1.65"],
    ["--md-outline-background", "#505760"],
    ["--md-outline-text", "#E4E2E2"],
    ["--md-outline-font-size", "12px"],
    ["--md-outline-letter-spacing", "-0.4px"],
    ["--md-outline-line-height", "1"],
  ]);
});

it("has every label in all twelve languages", () => {
  const keys = Object.keys(previewThemeLabels.en).sort();
  expect(Object.keys(previewThemeLabels)).toHaveLength(12);
  for (const labels of Object.values(previewThemeLabels)) {
    expect(Object.keys(labels).sort()).toEqual(keys);
    expect(Object.values(labels).every((label) => label.trim() !== "")).toBe(true);
  }
  expect(getPreviewThemeLabels("de").close).toBe("Schließen");
  expect(getPreviewThemeLabels("xx" as never).title).toBe("Markdown preview settings");
});
